#pragma once

#include <QFont>
#include <QString>

#include "platform_controls_export.h"

namespace controls {

// A font as a layout names it: face, size in points at 96 dots per inch, weight.
struct FontRequest {
    QString face;
    double points = 8.25;
    bool bold = false;
};

// Maps the faces the layouts name onto fonts this platform has: "MS Sans Serif" becomes
// Liberation Sans and "Times New Roman" Liberation Serif; other faces are used as given.
[[nodiscard]] PLATFORM_CONTROLS_EXPORT QString SubstituteFace(const QString& face);

// The size is set in pixels (points x 96 / 72, rounded), so text measures the same on every screen.
[[nodiscard]] PLATFORM_CONTROLS_EXPORT QFont MakeFont(const FontRequest& wanted);

}  // namespace controls
