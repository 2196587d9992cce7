/*
 * Draws a circle in layers and tests clicks against it. Both painting and hit testing start from
 * circle(), so what is seen and what can be clicked stay in step when the box changes. The setters
 * report a change only when the value really differs.
 */
#include "shape.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace controls {
namespace {

Qt::BrushStyle ToBrushStyle(FillStyle style) {
    switch (style) {
        case FillStyle::Solid:
            return Qt::SolidPattern;
        case FillStyle::Transparent:
            return Qt::NoBrush;
        case FillStyle::HorizontalLine:
            return Qt::HorPattern;
        case FillStyle::VerticalLine:
            return Qt::VerPattern;
        case FillStyle::UpwardDiagonal:
            return Qt::BDiagPattern;
        case FillStyle::DownwardDiagonal:
            return Qt::FDiagPattern;
        case FillStyle::Cross:
            return Qt::CrossPattern;
        case FillStyle::DiagonalCross:
            return Qt::DiagCrossPattern;
    }
    return Qt::NoBrush;
}

}  // namespace

Shape::Shape(Form& form, const TwipsRect& box, const Look& look) : DrawnControl(form, box), look_(look) {}

void Shape::setFillColor(const QColor& color) {
    if (color != look_.fillColor) {
        look_.fillColor = color;
        changed();
    }
}

void Shape::setFillStyle(FillStyle style) {
    if (style != look_.fillStyle) {
        look_.fillStyle = style;
        changed();
    }
}

QRect Shape::circle() const {
    const QRect box = pixelBox();
    const int diameter = std::min(box.width(), box.height());
    QRect result(0, 0, diameter, diameter);
    // Works in whole pixels: a 65 x 49 box has its centre at (32, 24), and a circle of 49 then
    // starts at x = 32 - 24 = 8, y = 0.
    result.moveCenter(box.center());
    return result;
}

bool Shape::hitTest(QPoint pixel) const {
    if (!isVisible()) {
        return false;
    }
    QPainterPath path;
    // The whole disc counts as hit, whatever the fill style, so a transparent shape still takes
    // clicks inside its circle.
    path.addEllipse(circle());
    return path.contains(pixel);
}

void Shape::paint(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the path moves in by half the border. With a border of 3, a
    // circle of 49 gets an outline of 46, and the stroke reaches back out to 49.
    const double inset = look_.borderWidth / 2.0;
    const QRectF outline = QRectF(circle()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(Qt::NoPen);
    if (look_.backColor) {
        painter.setBrush(*look_.backColor);
        painter.drawEllipse(outline);
    }
    if (look_.fillStyle != FillStyle::Transparent) {
        // Hatch patterns leave gaps, through which the back colour painted before shows.
        painter.setBrush(QBrush(look_.fillColor, ToBrushStyle(look_.fillStyle)));
        painter.drawEllipse(outline);
    }
    // Qt draws a pen of width 0 as a one-pixel line, so no border has to mean no drawing.
    if (look_.borderWidth > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(look_.borderColor, look_.borderWidth));
        painter.drawEllipse(outline);
    }
}

}  // namespace controls
