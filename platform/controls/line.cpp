/*
 * Draws a straight line between two points, kept in twips and converted to pixels at each use.
 */
#include "line.h"

#include <QPainter>
#include <algorithm>

namespace controls {

Line::Line(Form& form, int x1, int y1, int x2, int y2, int widthPixels, const QColor& color)
    : DrawnControl(form, {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)}),
      x1_(x1),
      y1_(y1),
      x2_(x2),
      y2_(y2),
      width_(widthPixels),
      color_(color) {}

QPoint Line::from() const { return ToPixels(x1_, y1_); }

QPoint Line::to() const { return ToPixels(x2_, y2_); }

bool Line::hitTest(QPoint /*pixel*/) const { return false; }

void Line::paint(QPainter& painter) const {
    painter.setPen(QPen(color_, width_, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(from(), to());
}

// The box of a level line has no height, so the area grows by the pen's width on each side: a
// 3-pixel line at y 20 covers 19 to 21 and claims 17 to 23.
QRect Line::paintArea() const {
    return QRect(from(), to()).normalized().adjusted(-width_, -width_, width_, width_);
}

}  // namespace controls
