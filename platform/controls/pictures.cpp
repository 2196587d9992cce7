#include "pictures.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <utility>

namespace controls {
namespace {

// A cursor file: a 6-byte header (0, type 2, count) and 16-byte directory entries whose bytes
// 4..7 hold the hot spot; the image data is that of an icon file.
constexpr qsizetype kHeaderSize = 6;
constexpr qsizetype kEntrySize = 16;
constexpr quint16 kCursorType = 2;

constexpr int kDoubleRatio = 2;

// Only the ratio of the variants made for it: the double-size picture is also the better source
// for any ratio between the two.
bool WantsDouble(qreal devicePixelRatio) { return devicePixelRatio > 1; }

QSize ReadSize(const QString& path) { return QImageReader(path).size(); }

// Not through QPixmap's own file loading, whose cache would keep every picture for the whole run,
// even those of a window that has been unloaded.
QPixmap Decode(const QString& path) {
    QImageReader reader(path);
    return QPixmap::fromImageReader(&reader);
}

std::optional<QCursor> ReadPointer(const QString& path, int ratio) {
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
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    // The platform takes the hot spot in the pixmap's own pixels (X11 puts it there unchanged), so
    // the variant's file holds it doubled.
    return QCursor(pixmap, hotX, hotY);
}

}  // namespace

struct Picture::Variants {
    QString path;  // empty for a picture made in memory
    QSize size;
    bool hasDouble = false;
    // Decoded on first use.
    std::optional<QPixmap> standard;
    std::optional<QPixmap> doubled;
};

Picture::Picture(const QPixmap& pixmap) : variants_(std::make_shared<Variants>()) {
    variants_->size = pixmap.deviceIndependentSize().toSize();
    variants_->standard = pixmap;
}

Picture::Picture(std::shared_ptr<Variants> variants) : variants_(std::move(variants)) {}

bool Picture::isNull() const { return !variants_ || variants_->size.isEmpty(); }

QSize Picture::size() const { return variants_ ? variants_->size : QSize(); }

QPixmap Picture::pixmap(qreal devicePixelRatio) const {
    if (isNull()) {
        return {};
    }
    Variants& variants = *variants_;
    if (WantsDouble(devicePixelRatio) && variants.hasDouble) {
        if (!variants.doubled) {
            QPixmap doubled = Decode(DoubleSizePath(variants.path));
            doubled.setDevicePixelRatio(kDoubleRatio);
            variants.doubled = doubled;
        }
        if (!variants.doubled->isNull()) {
            return *variants.doubled;
        }
    }
    if (!variants.standard) {
        variants.standard = Decode(variants.path);
    }
    return *variants.standard;
}

void Picture::releasePixels() const {
    // A picture made in memory has no file to decode again.
    if (variants_ && !variants_->path.isEmpty()) {
        variants_->standard.reset();
        variants_->doubled.reset();
    }
}

QString DoubleSizePath(const QString& path) {
    const QFileInfo file(path);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (file.suffix().isEmpty() || dot < 0) {
        return path + QStringLiteral("@2x");
    }
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

Picture LoadPicture(const QString& path) {
    auto variants = std::make_shared<Picture::Variants>();
    variants->size = ReadSize(path);
    if (!variants->size.isValid()) {
        return {};
    }
    variants->path = path;
    variants->hasDouble = ReadSize(DoubleSizePath(path)) == variants->size * kDoubleRatio;
    return Picture(std::move(variants));
}

std::optional<QCursor> LoadPointer(const QString& path, qreal devicePixelRatio) {
    if (WantsDouble(devicePixelRatio)) {
        if (std::optional<QCursor> doubled = ReadPointer(DoubleSizePath(path), kDoubleRatio)) {
            return doubled;
        }
    }
    return ReadPointer(path, 1);
}

struct Pointer::Cursors {
    QString path;
    std::optional<std::optional<QCursor>> standard;
    std::optional<std::optional<QCursor>> doubled;
};

Pointer::Pointer(const QString& path) : cursors_(std::make_shared<Cursors>()) { cursors_->path = path; }

std::optional<QCursor> Pointer::cursor(qreal devicePixelRatio) const {
    if (!cursors_) {
        return std::nullopt;
    }
    std::optional<std::optional<QCursor>>& made =
        WantsDouble(devicePixelRatio) ? cursors_->doubled : cursors_->standard;
    if (!made) {
        made = LoadPointer(cursors_->path, devicePixelRatio);
    }
    return *made;
}

QIcon LoadIcon(const QString& path) {
    QIcon icon;
    for (const QString& file : {path, DoubleSizePath(path)}) {
        QImageReader reader(file);
        // An icon file may hold several sizes; the desktop chooses among all of them by pixels.
        for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i) {
            QImage image = reader.read();
            if (!image.isNull()) {
                image.setDevicePixelRatio(1);
                icon.addPixmap(QPixmap::fromImage(image));
            }
        }
    }
    return icon;
}

}  // namespace controls
