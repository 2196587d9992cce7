/*
 * Measures and paints the credits text, turning CR LF into LF first in both cases so that they
 * agree on where lines end.
 */
#include "credits_text.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace windows {
namespace {

// Qt breaks lines at LF only.
QString QtLines(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines;
}

}  // namespace

std::optional<int> MeasureTextHeight(const QFont& font, const QString& text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // With no word-wrap flag the empty rectangle does not constrain the text: the bounds grow to
    // fit every line, so only explicit line ends add height.
    const QRect measured = QFontMetrics(font).boundingRect(QRect(0, 0, 0, 0), Qt::AlignLeft, QtLines(text));
    if (measured.height() <= 0) {
        return std::nullopt;
    }
    return measured.height();
}

void DrawCentredText(QImage& image, const QRect& rectangle, const QFont& font, const QColor& color,
                     const QString& text) {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rectangle, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, QtLines(text));
}

}  // namespace windows
