/*
 * Draws a picture in a box on its form, with an optional black border. setPicture() stores the
 * picture and, at the natural fit, resizes the box around it; paint() then asks for the variant
 * that suits the device's density. The stretched copy is kept between paints and dropped when a
 * new picture is set.
 */
#include "image.h"

#include <QPainter>

namespace controls {

Image::Image(Form& form, const TwipsRect& box, Fit fit, bool border)
    : DrawnControl(form, box), fit_(fit), border_(border) {}

void Image::setPicture(const Picture& picture) {
    picture_ = picture;
    stretched_ = QImage();
    // An empty picture leaves the box at its last size. A bordered picture of 100 by 50 gets a box
    // of 102 by 52 pixels.
    if (fit_ == Fit::Natural && !picture_.isNull()) {
        const TwipsRect& old = box();
        const QSize size = picture_.size();
        const int frame = 2 * borderWidth();
        setBox(
            {old.left, old.top, PixelsToTwips(size.width() + frame), PixelsToTwips(size.height() + frame)});
    }
    changed();
}

int Image::borderWidth() const { return border_ ? 1 : 0; }

void Image::paint(QPainter& painter) const {
    const QRect box = pixelBox();
    painter.setClipRect(box);
    // The border lies around the picture, inside the box.
    const int inset = borderWidth();
    const QRect area = box.adjusted(inset, inset, -inset, -inset);
    const qreal deviceRatio = painter.device()->devicePixelRatioF();
    const QImage shown = picture_.image(deviceRatio);
    if (!shown.isNull()) {
        const qreal ratio = shown.devicePixelRatio();
        if (ratio != deviceRatio) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        }
        if (fit_ == Fit::Stretch) {
            // The picture's own ratio counts here, not the device's: for an area of 100 by 40, a
            // variant of ratio 2 is scaled to 200 by 80 pixels, which the painter reduces on a
            // screen of ratio 1.5.
            const QSize pixels = (QSizeF(area.size()) * ratio).toSize();
            if (stretched_.size() != pixels || stretched_.devicePixelRatio() != ratio) {
                // Qt 6.4's smooth scaling crashes on a colour-table picture of pixel ratio 2.
                const QImage source = shown.convertToFormat(
                    shown.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
                stretched_ = source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                stretched_.setDevicePixelRatio(ratio);
            }
            painter.drawImage(area.topLeft(), stretched_);
        } else {
            painter.drawImage(area.topLeft(), shown);
        }
    }
    if (border_) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's width and height.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
}

}  // namespace controls
