/*
 * Keeps a drawing in an off-screen image and copies it to the screen when painted. image() first
 * matches the image to the box's size and density, so drawing code must call it again after a
 * resize.
 */
#include "picture_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace controls {

PictureBox::PictureBox(const QColor& backColor, QWidget* parent) : QWidget(parent), backColor_(backColor) {
    // The image covers every pixel, so Qt need not clear the box first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage& PictureBox::image() {
    matchSize();
    return image_;
}

void PictureBox::clear() { image().fill(backColor_); }

// repaint() draws before it returns, whereas update() would wait for the event loop.
void PictureBox::refresh() { repaint(); }

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawImage(0, 0, image());
}

void PictureBox::matchSize() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (image_.size() == pixels && image_.devicePixelRatio() == ratio) {
        return;
    }
    QImage resized(pixels, QImage::Format_RGB32);
    resized.setDevicePixelRatio(ratio);
    resized.fill(backColor_);
    // The old drawing stays at the top left, with the back colour in any new room. The temporary
    // painter ends with this statement, before the image is assigned.
    QPainter(&resized).drawImage(0, 0, image_);
    image_ = resized;
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace controls
