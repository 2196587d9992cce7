#include "pictures.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

namespace controls {
namespace {

// A cursor file: a 6-byte header (0, type 2, count) and 16-byte directory entries whose bytes
// 4..7 hold the hot spot; the image data is that of an icon file.
constexpr qsizetype kHeaderSize = 6;
constexpr qsizetype kEntrySize = 16;
constexpr quint16 kCursorType = 2;

}  // namespace

QPixmap LoadPicture(const QString& path) {
    QPixmap picture;
    if (!picture.load(path)) {
        return {};
    }
    return picture;
}

std::optional<QCursor> LoadPointer(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() < kHeaderSize + kEntrySize) {
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    if (qFromLittleEndian<quint16>(data) != 0 || qFromLittleEndian<quint16>(data + 2) != kCursorType ||
        qFromLittleEndian<quint16>(data + 4) == 0) {
        return std::nullopt;
    }
    const int hotX = qFromLittleEndian<quint16>(data + kHeaderSize + 4);
    const int hotY = qFromLittleEndian<quint16>(data + kHeaderSize + 6);
    // Qt's icon reader takes cursor files as icons once the type field says so.
    QByteArray asIcon = bytes;
    qToLittleEndian<quint16>(1, reinterpret_cast<uchar*>(asIcon.data()) + 2);
    const QImage image = QImage::fromData(asIcon, "ICO");
    if (image.isNull() || hotX >= image.width() || hotY >= image.height()) {
        return std::nullopt;
    }
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

}  // namespace controls
