#pragma once

#include <QCursor>
#include <QPixmap>
#include <QString>
#include <optional>

#include "platform_controls_export.h"

namespace controls {

// Loads a picture (JPEG, GIF with its transparent colour, icon) from a file or a resource path.
// A missing or unreadable picture gives an empty pixmap, which controls draw as nothing.
[[nodiscard]] PLATFORM_CONTROLS_EXPORT QPixmap LoadPicture(const QString& path);

// Loads a pointer from a cursor file (.cur), with the hot spot the file records. A missing or
// malformed file gives nothing.
[[nodiscard]] PLATFORM_CONTROLS_EXPORT std::optional<QCursor> LoadPointer(const QString& path);

}  // namespace controls
