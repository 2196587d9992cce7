#include "image.h"

#include <QPainter>

namespace controls {

Image::Image(Form& form, const TwipsRect& box, Fit fit, bool border)
    : DrawnControl(form, box), fit_(fit), border_(border) {}

void Image::setPicture(const QPixmap& picture) {
    picture_ = picture;
    stretched_ = QPixmap();
    if (fit_ == Fit::Natural && !picture_.isNull()) {
        const TwipsRect& old = box();
        const int frame = 2 * borderWidth();
        setBox({old.left, old.top, PixelsToTwips(picture_.width() + frame),
                PixelsToTwips(picture_.height() + frame)});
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
    if (!picture_.isNull()) {
        if (fit_ == Fit::Stretch) {
            if (stretched_.size() != area.size()) {
                stretched_ = picture_.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            }
            painter.drawPixmap(area.topLeft(), stretched_);
        } else {
            painter.drawPixmap(area.topLeft(), picture_);
        }
    }
    if (border_) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
}

}  // namespace controls
