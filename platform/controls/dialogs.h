#pragma once

#include <QString>

#include "platform_controls_export.h"

class QWidget;

namespace controls {

// Asks for a line of text in a modal box with OK and Cancel; gives the text typed, or the empty
// text when cancelled.
[[nodiscard]] PLATFORM_CONTROLS_EXPORT QString InputBox(QWidget* owner, const QString& prompt,
                                                        const QString& title, const QString& defaultText);

// A modal message with a warning icon and an OK button.
PLATFORM_CONTROLS_EXPORT void WarningBox(QWidget* owner, const QString& text, const QString& title);

}  // namespace controls
