/*
 * Draws a caption in a box and, with auto-size, fits the box to the caption when built and at each
 * new caption. textFlags() serves both the measuring of wrapped text and the drawing, so lines
 * break alike in both. The font is made once, from the look given at construction.
 */
#include "label.h"

#include <QFontMetrics>
#include <QPainter>

namespace controls {

Label::Label(Form& form, const TwipsRect& box, const QString& caption, const Look& look)
    : DrawnControl(form, box), caption_(caption), look_(look), font_(MakeFont(look.font)) {
    if (look_.autoSize) {
        fitToCaption();
    }
}

void Label::setCaption(const QString& caption) {
    // An equal caption ends here, so it causes no repaint and no announcement.
    if (caption == caption_) {
        return;
    }
    // Stored before the fit, which measures caption_.
    caption_ = caption;
    if (look_.autoSize) {
        fitToCaption();
    }
    changed();
    announceValue();
}

void Label::setForeColor(const QColor& color) {
    look_.foreColor = color;
    changed();
}

int Label::textFlags() const {
    int flags = Qt::AlignTop;
    switch (look_.align) {
        case Align::Left:
            flags |= Qt::AlignLeft;
            break;
        case Align::Centre:
            flags |= Qt::AlignHCenter;
            break;
        case Align::Right:
            flags |= Qt::AlignRight;
            break;
    }
    // A box of fixed size wraps its text even when wordWrap is false.
    const bool oneLine = look_.autoSize && !look_.wordWrap;
    return flags | (oneLine ? Qt::TextSingleLine : Qt::TextWordWrap);
}

void Label::fitToCaption() {
    const QFontMetrics metrics(font_);
    const int frame = look_.border ? 2 : 0;
    QSize size;
    if (look_.wordWrap) {
        const int width = pixelBox().width() - frame;
        size = metrics.boundingRect(QRect(0, 0, width, 0), textFlags(), caption_).size();
        // The measured text may be narrower than the box, and taking its width would shrink the
        // box at each short caption. A bordered box 100 pixels wide wraps at 98 and is set to 100
        // again.
        size.setWidth(width);
    } else {
        size = {metrics.horizontalAdvance(caption_), metrics.height()};
    }
    const TwipsRect& old = box();
    setBox({old.left, old.top, PixelsToTwips(size.width() + frame), PixelsToTwips(size.height() + frame)});
}

void Label::paint(QPainter& painter) const {
    const QRect area = pixelBox();
    painter.setClipRect(area);
    if (look_.backColor) {
        painter.fillRect(area, *look_.backColor);
    }
    QRect textArea = area;
    if (look_.border) {
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        textArea.adjust(1, 1, -1, -1);
    }
    painter.setFont(font_);
    painter.setPen(look_.foreColor);
    painter.drawText(textArea, textFlags(), caption_);
}

}  // namespace controls
