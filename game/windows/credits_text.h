#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <optional>

class QColor;
class QImage;

namespace windows {

// Text drawing as the credits scroll needs it. Lines are separated by CR LF.

// The height in pixels of the text in the font, every line on its own without word breaks;
// nothing when the text cannot be measured (no lines, or a font that yields no height).
[[nodiscard]] std::optional<int> MeasureTextHeight(const QFont& font, const QString& text);

// Draws the text into the rectangle of the image, lines broken at words to fit its width and
// each centred horizontally, on a transparent background. Parts outside the image are clipped.
void DrawCentredText(QImage& image, const QRect& rectangle, const QFont& font, const QColor& color,
                     const QString& text);

}  // namespace windows
