#include "picture_button.h"

#include <QAccessible>
#include <QIcon>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace controls {

PictureButton::PictureButton(QWidget* parent) : QPushButton(parent) {
    setMouseTracking(true);
    setAutoDefault(false);
}

void PictureButton::setPicture(const Picture& picture) {
    picture_ = picture;
    update();
}

void PictureButton::setPointer(const Pointer& pointer) {
    pointer_ = pointer;
    if (isVisible()) {
        applyPointer();
    }
}

void PictureButton::showEvent(QShowEvent* event) {
    // Only now is the screen, and so its density, known for certain.
    applyPointer();
    QPushButton::showEvent(event);
}

void PictureButton::applyPointer() {
    if (const std::optional<QCursor> cursor = pointer_.cursor(devicePixelRatioF())) {
        setCursor(*cursor);
    }
}

void PictureButton::setBackColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Button, color);
    setPalette(colours);
}

void PictureButton::setHighlighted(bool highlighted) {
    if (highlighted != highlighted_) {
        highlighted_ = highlighted;
        update();
        // The highlight is the keyboard's focus: readers say the button it comes to.
        if (highlighted) {
            QAccessibleEvent event(this, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void PictureButton::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    // The ring, not the style's focus frame, shows where the keys act: the look stays as it was.
    option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QImage picture = picture_.image(devicePixelRatioF());
    if (picture.isNull()) {
        return;
    }
    if (picture.devicePixelRatio() != devicePixelRatioF()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    QRect target(QPoint(0, 0), picture.deviceIndependentSize().toSize());
    target.moveCenter(rect().center());
    if (isDown()) {
        target.translate(1, 1);
    }
    painter.setClipRect(rect().adjusted(2, 2, -2, -2));
    if (isEnabled()) {
        painter.drawImage(target, picture);
    } else {
        // The style greys only pixmaps; a disabled button is drawn seldom enough to make one each time.
        painter.drawPixmap(
            target, style()->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(picture), &option));
    }
    if (highlighted_ && isEnabled()) {
        constexpr int kRing = 3;
        painter.setClipping(false);
        painter.setPen(QPen(QColor(0xFF, 0xFF, 0x00), kRing));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(kRing / 2.0, kRing / 2.0, -kRing / 2.0, -kRing / 2.0));
    }
}

void PictureButton::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved();
    QPushButton::mouseMoveEvent(event);
}

}  // namespace controls
