#include "pictures.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <array>
#include <cstdint>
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

constexpr int kMostPaletteColours = 256;

// The colours met so far and their places in the table, looked up by a hash of the colour.
class PaletteIndex {
  public:
    // The colour's place, added if new; -1 once the table is full.
    int indexOf(QRgb colour) {
        std::size_t slot = Hash(colour);
        while (slots_[slot] != kEmpty) {
            if (palette_[slots_[slot]] == colour) {
                return slots_[slot];
            }
            slot = (slot + 1) % kSlots;
        }
        if (palette_.size() == kMostPaletteColours) {
            return -1;
        }
        slots_[slot] = static_cast<std::int16_t>(palette_.size());
        palette_.append(colour);
        return slots_[slot];
    }
    [[nodiscard]] const QList<QRgb>& palette() const { return palette_; }

  private:
    // Four times the colours it can hold: probes stay short.
    static constexpr std::size_t kSlots = 1024;
    static constexpr std::int16_t kEmpty = -1;
    static std::size_t Hash(QRgb colour) { return (colour * 2654435761U) >> 22U; }

    std::array<std::int16_t, kSlots> slots_ = MakeEmpty();
    QList<QRgb> palette_;

    static constexpr std::array<std::int16_t, kSlots> MakeEmpty() {
        std::array<std::int16_t, kSlots> table{};
        table.fill(kEmpty);
        return table;
    }
};

// The picture with a colour table, when it has no more colours than a table holds.
std::optional<QImage> ToIndexed(const QImage& picture) {
    // Both 32-bit forms hold each pixel as a QRgb, opaque ones with alpha 255.
    const bool asRgb = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    const QImage source = asRgb ? picture : picture.convertToFormat(QImage::Format_ARGB32);
    QImage indexed(source.size(), QImage::Format_Indexed8);
    PaletteIndex colours;
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            // Neighbours mostly share their colour.
            if (x > 0 && in[x] == in[x - 1]) {
                out[x] = out[x - 1];
                continue;
            }
            const int index = colours.indexOf(in[x]);
            if (index < 0) {
                return std::nullopt;
            }
            out[x] = static_cast<uchar>(index);
        }
    }
    indexed.setColorTable(colours.palette());
    return indexed;
}

// The smallest form that draws exactly as the decoded picture.
QImage Compact(const QImage& picture) {
    if (picture.isNull()) {
        return picture;
    }
    if (std::optional<QImage> indexed = ToIndexed(picture)) {
        return *std::move(indexed);
    }
    if (!picture.hasAlphaChannel()) {
        return picture.convertToFormat(QImage::Format_RGB888);
    }
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Not through QPixmap's own file loading, whose cache would keep every picture for the whole run,
// even those of a window that has been unloaded. Only the part shown is decoded: a JPEG reader
// skips the rest of the file's rows.
QImage Decode(const QString& path, const QSize& shown, int ratio) {
    QImageReader reader(path);
    if (shown.isValid()) {
        reader.setClipRect(
            QRect(QPoint(0, 0), shown * ratio).intersected(QRect(QPoint(0, 0), reader.size())));
    }
    QImage image = Compact(reader.read());
    image.setDevicePixelRatio(ratio);
    return image;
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
    QSize shown;  // invalid when all of it shows
    // Whether the double-size variant is usable, found at the first draw on a dense screen, so that
    // a standard screen never reads it.
    std::optional<bool> hasDouble;
    std::optional<QPixmap> inMemory;
    // Decoded on first use.
    std::optional<QImage> standard;
    std::optional<QImage> doubled;
};

Picture::Picture(const QPixmap& pixmap) : variants_(std::make_shared<Variants>()) {
    variants_->size = pixmap.deviceIndependentSize().toSize();
    variants_->inMemory = pixmap;
}

Picture::Picture(std::shared_ptr<Variants> variants) : variants_(std::move(variants)) {}

bool Picture::isNull() const { return !variants_ || variants_->size.isEmpty(); }

QSize Picture::size() const { return variants_ ? variants_->size : QSize(); }

QImage Picture::image(qreal devicePixelRatio) const {
    if (isNull()) {
        return {};
    }
    Variants& variants = *variants_;
    if (variants.inMemory) {
        return variants.inMemory->toImage();
    }
    if (WantsDouble(devicePixelRatio) && !variants.hasDouble) {
        variants.hasDouble = ReadSize(DoubleSizePath(variants.path)) == variants.size * kDoubleRatio;
    }
    if (WantsDouble(devicePixelRatio) && *variants.hasDouble) {
        if (!variants.doubled) {
            variants.doubled = Decode(DoubleSizePath(variants.path), variants.shown, kDoubleRatio);
        }
        if (!variants.doubled->isNull()) {
            return *variants.doubled;
        }
    }
    if (!variants.standard) {
        variants.standard = Decode(variants.path, variants.shown, 1);
    }
    return *variants.standard;
}

QPixmap Picture::pixmap(qreal devicePixelRatio) const {
    if (variants_ && variants_->inMemory) {
        return *variants_->inMemory;
    }
    return QPixmap::fromImage(image(devicePixelRatio));
}

void Picture::releasePixels() const {
    if (variants_) {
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

Picture LoadPicture(const QString& path, const QSize& shown) {
    auto variants = std::make_shared<Picture::Variants>();
    variants->size = ReadSize(path);
    if (!variants->size.isValid()) {
        return {};
    }
    variants->path = path;
    variants->shown = shown;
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
