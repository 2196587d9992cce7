/*
 * Turns a layout's font request into a QFont, replacing the face by name without regard to case.
 */
#include "font_request.h"

#include <cmath>

namespace controls {

QString SubstituteFace(const QString& face) {
    if (face.compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Liberation Sans");
    }
    if (face.compare(QStringLiteral("Times New Roman"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Liberation Serif");
    }
    return face;
}

QFont MakeFont(const FontRequest& wanted) {
    QFont font(SubstituteFace(wanted.face));
    // 8.25 points give 8.25 x 96 / 72 = 11 pixels; 10 points give 13.33, rounded to 13.
    font.setPixelSize(static_cast<int>(std::lround(wanted.points * 96.0 / 72.0)));
    font.setBold(wanted.bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace controls
