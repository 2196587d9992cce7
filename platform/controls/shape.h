#pragma once

#include <QColor>

#include "drawn_control.h"
#include "platform_controls_export.h"

namespace controls {

// How a shape's interior is filled with its fill colour; transparent shows no fill colour.
enum class FillStyle {
    Solid,
    Transparent,
    HorizontalLine,
    VerticalLine,
    UpwardDiagonal,
    DownwardDiagonal,
    Cross,
    DiagonalCross
};

// A circle drawn with the smaller side of its box as diameter, centred in the box. The border lies
// inside the circle. An opaque back colour paints the interior first; a fill style other than
// transparent then paints the fill colour over it.
class PLATFORM_CONTROLS_EXPORT Shape : public DrawnControl {
    Q_OBJECT
  public:
    struct Look {
        QColor borderColor = Qt::black;
        int borderWidth = 1;              // pixels
        std::optional<QColor> backColor;  // none: transparent background
        QColor fillColor = Qt::black;
        FillStyle fillStyle = FillStyle::Transparent;
    };

    Shape(Form& form, const TwipsRect& box, const Look& look);

    [[nodiscard]] const Look& look() const { return look_; }
    [[nodiscard]] QColor fillColor() const { return look_.fillColor; }
    void setFillColor(const QColor& color);
    [[nodiscard]] FillStyle fillStyle() const { return look_.fillStyle; }
    void setFillStyle(FillStyle style);

    // The circle itself, in pixels of the client area.
    [[nodiscard]] QRect circle() const;
    [[nodiscard]] bool hitTest(QPoint pixel) const override;
    void paint(QPainter& painter) const override;

  private:
    Look look_;
};

}  // namespace controls
