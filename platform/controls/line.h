#pragma once

#include <QColor>

#include "drawn_control.h"
#include "platform_controls_export.h"

namespace controls {

// A straight line between two points given in twips; it takes no clicks.
class PLATFORM_CONTROLS_EXPORT Line : public DrawnControl {
    Q_OBJECT
  public:
    Line(Form& form, int x1, int y1, int x2, int y2, int widthPixels, const QColor& color);

    [[nodiscard]] QPoint from() const;  // pixels
    [[nodiscard]] QPoint to() const;
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] QColor color() const { return color_; }

    [[nodiscard]] bool hitTest(QPoint pixel) const override;
    void paint(QPainter& painter) const override;
    [[nodiscard]] QRect paintArea() const override;

  private:
    int x1_, y1_, x2_, y2_;
    int width_;
    QColor color_;
};

}  // namespace controls
