/*
 * Checks how pictures, mouse pointers and icons are loaded from files, and how a file with @2x in
 * its name supplies the image for dense screens. Each test that needs files writes them to its own
 * temporary directory, loads them through the functions under test and compares sizes, pixels and
 * device pixel ratios. Several tests overwrite a file between two reads, so the colour that comes
 * back tells when decoding took place. Others compare cache keys, which are equal only when two
 * pixmaps share the same data, to show that copies reuse one result.
 */
#include "controls/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include "picture_files.h"

namespace controls {
namespace {

using testing::CursorFileBytes;
using testing::WriteFile;
using testing::WritePicture;

// The picture is 32 x 32, so a hot spot coordinate from 0 to 31 lies inside it.
QByteArray MakeCursorFile(quint16 hotX, quint16 hotY) { return CursorFileBytes(32, hotX, hotY); }

TEST(Pictures, CursorFileGivesItsPictureAndHotSpot) {
    const QTemporaryDir dir;
    const auto pointer = LoadPointer(WriteFile(dir, "hand.cur", MakeCursorFile(5, 7)));
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->hotSpot(), QPoint(5, 7));
    EXPECT_EQ(pointer->pixmap().size(), QSize(32, 32));
}

TEST(Pictures, BadCursorFilesGiveNothing) {
    const QTemporaryDir dir;
    QByteArray icon = MakeCursorFile(0, 0);
    // Bytes 2 and 3 hold the file type: 1 marks an icon and 2 a cursor. The rest of the file stays
    // a valid picture, so only the type can cause the refusal.
    qToLittleEndian<quint16>(1, reinterpret_cast<uchar*>(icon.data()) + 2);
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"empty.cur", {}},
        {"short.cur", QByteArray(10, '\0')},
        {"icon.cur", icon},
        {"hotspot.cur", MakeCursorFile(40, 0)},
        {"truncated.cur", MakeCursorFile(0, 0).left(40)},
    };
    // The rows fail at different depths: no bytes at all, 10 zero bytes, the icon type, a hot spot
    // at x = 40 in a picture 32 wide, and a file cut to 40 bytes. In the last one the 6-byte
    // header and 16-byte directory entry are whole, but only 18 bytes of image data follow.
    for (const auto& row : rows) {
        EXPECT_FALSE(LoadPointer(WriteFile(dir, row.name, row.bytes))) << row.name;
    }
    EXPECT_FALSE(LoadPointer(dir.filePath("missing.cur")));
}

TEST(Pictures, MissingPictureIsEmpty) { EXPECT_TRUE(LoadPicture(":/missing.gif").isNull()); }

// The variant is used when the ratio is above 1 and its size is exactly twice the standard one.
// For 10 x 8 that means 20 x 16, so 30 x 24 is passed over and the standard picture is shown at
// ratio 1. A ratio of 1.5 still takes the variant, which keeps its own ratio of 2.
TEST(Pictures, DrawnFromTheVariantMadeForTheDevicePixelRatio) {
    const QSize standard(10, 8);
    const struct {
        const char* name;
        QSize variant;  // empty: no variant file
        qreal ratio;
        bool variantShown;
    } rows[] = {
        {"standard screen", {20, 16}, 1, false},
        {"double density", {20, 16}, 2, true},
        {"between the two", {20, 16}, 1.5, true},
        {"no variant", {}, 2, false},
        {"variant not twice the size", {30, 24}, 2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QTemporaryDir dir;
        WritePicture(dir, "p.png", standard, Qt::red);
        // A default QSize is -1 x -1 and counts as empty, so the row without a variant writes no
        // second file.
        if (!row.variant.isEmpty()) {
            WritePicture(dir, "p@2x.png", row.variant, Qt::blue);
        }
        const Picture picture = LoadPicture(dir.filePath("p.png"));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), standard);
        const QPixmap shown = picture.pixmap(row.ratio);
        // A 20 x 16 pixmap with ratio 2 covers 10 x 8 device-independent pixels, so layout does
        // not change with the density.
        EXPECT_EQ(shown.deviceIndependentSize().toSize(), standard) << "drawn at the picture's own size";
        EXPECT_EQ(shown.devicePixelRatio(), row.variantShown ? 2.0 : 1.0);
        // Pixel (5, 5) avoids the white corner that WritePicture puts at (0, 0), and the colour
        // tells which file was drawn.
        EXPECT_EQ(shown.toImage().pixelColor(5, 5), row.variantShown ? QColor(Qt::blue) : QColor(Qt::red));
    }
}

// Three colours date the decoding: red when the picture is loaded, green at the first draw, blue
// afterwards. Green from both objects means that the file was decoded at the first draw and not
// again for the copy.
TEST(Pictures, DecodedWhenFirstDrawnAndOnceForAllCopies) {
    const QTemporaryDir dir;
    WritePicture(dir, "p.png", {10, 8}, Qt::red);
    const Picture picture = LoadPicture(dir.filePath("p.png"));
    // Replaced before the first draw: what shows is what the file holds then.
    WritePicture(dir, "p.png", {10, 8}, Qt::green);
    // Copied before anything is decoded, so the copy can show green later only if the two objects
    // share state rather than pixels copied at this point.
    const Picture copy = picture;
    EXPECT_EQ(picture.toImage().pixelColor(5, 5), QColor(Qt::green));
    WritePicture(dir, "p.png", {10, 8}, Qt::blue);
    EXPECT_EQ(copy.toImage().pixelColor(5, 5), QColor(Qt::green)) << "the copy shares the decoded picture";
}

TEST(Pictures, ReleasedPixelsAreHeldNowhereElseAndDecodedAgainForEveryCopy) {
    const QTemporaryDir dir;
    WritePicture(dir, "p.png", {10, 8}, Qt::red);
    const Picture picture = LoadPicture(dir.filePath("p.png"));
    const Picture copy = picture;
    QImage drawn = picture.image(1);
    picture.releasePixels();
    // QImage shares its data by reference count, and isDetached() is true when the count is one.
    // Any reference left in the picture, its copy or a cache would make this fail.
    EXPECT_TRUE(drawn.isDetached()) << "only the last draw still holds the decoded pixels";
    // The file turns blue after the release, so blue from the copy proves a new decode and not a
    // leftover red image.
    WritePicture(dir, "p.png", {10, 8}, Qt::blue);
    EXPECT_EQ(copy.toImage().pixelColor(5, 5), QColor(Qt::blue));

    QPixmap pixmap(6, 4);
    pixmap.fill(Qt::magenta);
    const Picture inMemory(pixmap);
    inMemory.releasePixels();
    // No file stands behind this picture, so dropping its pixels would lose them for good;
    // releasePixels() must leave it alone.
    EXPECT_EQ(inMemory.pixmap(1).cacheKey(), pixmap.cacheKey()) << "a picture made in memory is kept";
}

// A picture of the given format whose colours all differ when many is true, two otherwise.
QImage Pattern(QSize size, QImage::Format format, bool many) {
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Even columns get alpha 128 and odd ones 255, so an image with an alpha channel has
            // translucent pixels as well as opaque ones.
            const int alpha = image.hasAlphaChannel() ? 128 + (x % 2) * 127 : 255;
            // Red repeats after 256 columns, so green moves on by 50 for each full run. In a 257 x
            // 1 image, x = 0 gives (0, 0, 0) and x = 256 gives (0, 50, 0), which makes 257
            // distinct colours.
            image.setPixelColor(
                x, y,
                many ? QColor(x % 256, (y + x / 256 * 50) % 256, (x * y) % 256, alpha)
                     : ((x + y) % 2 == 0 ? QColor(200, 10, 10, alpha) : QColor(Qt::transparent)));
        }
    }
    return image;
}

// An indexed image spends one byte a pixel but holds at most 256 colours, so the 256 and 257
// colour rows sit on either side of that limit. Past it, opaque pictures take three bytes a pixel,
// and those with translucency need four to keep their alpha.
TEST(Pictures, KeptInTheSmallestFormThatDrawsTheSamePixels) {
    const struct {
        const char* name;
        QImage picture;
        QImage::Format kept;
    } rows[] = {
        {"two colours with transparency", Pattern({40, 30}, QImage::Format_ARGB32, false),
         QImage::Format_Indexed8},
        {"256 colours", Pattern({256, 1}, QImage::Format_RGB32, true), QImage::Format_Indexed8},
        {"257 opaque colours", Pattern({257, 1}, QImage::Format_RGB32, true), QImage::Format_RGB888},
        {"many translucent colours", Pattern({40, 30}, QImage::Format_ARGB32, true),
         QImage::Format_ARGB32_Premultiplied},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QTemporaryDir dir;
        const QString path = dir.filePath("p.png");
        ASSERT_TRUE(row.picture.save(path));
        const QImage kept = LoadPicture(path).image(1);
        EXPECT_EQ(kept.format(), row.kept);
        // Drawing blends premultiplied pixels.
        EXPECT_EQ(kept.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

TEST(Pictures, OnlyThePartShownIsKeptAtEachDensity) {
    const QTemporaryDir dir;
    const QImage standard = Pattern({60, 40}, QImage::Format_RGB32, true);
    const QImage doubled = Pattern({120, 80}, QImage::Format_RGB32, true);
    ASSERT_TRUE(standard.save(dir.filePath("p.png")));
    ASSERT_TRUE(doubled.save(dir.filePath("p@2x.png")));
    // The shown part is given in standard pixels and cut to the picture: 25 x 50 of a 60 x 40
    // picture leaves 25 x 40. At ratio 2 the same part is 50 x 80 pixels of the variant.
    const Picture picture = LoadPicture(dir.filePath("p.png"), {25, 50});
    EXPECT_EQ(picture.size(), QSize(60, 40)) << "the whole picture's size";
    const QImage shown = picture.image(1);
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), standard.copy(0, 0, 25, 40));
    // The doubled pattern is computed at its own size, not scaled up from the standard one, so an
    // enlarged standard picture would not match it.
    const QImage shownDoubled = picture.image(2);
    EXPECT_EQ(shownDoubled.devicePixelRatio(), 2.0);
    EXPECT_EQ(shownDoubled.convertToFormat(QImage::Format_RGB32), doubled.copy(0, 0, 50, 80));
}

TEST(Pictures, PictureInMemoryIsTheSameAtEveryDensity) {
    QPixmap pixmap(6, 4);
    pixmap.fill(Qt::magenta);
    const Picture picture(pixmap);
    EXPECT_EQ(picture.size(), QSize(6, 4));
    // Equal cache keys mean that the very same pixmap comes back, neither scaled nor copied into
    // new pixels, even at ratio 2.
    EXPECT_EQ(picture.pixmap(2).cacheKey(), pixmap.cacheKey());
    EXPECT_TRUE(Picture().isNull());
    EXPECT_TRUE(Picture().pixmap(1).isNull());
}

TEST(Pictures, DoubleSizeNamePutsTheMarkBeforeTheExtension) {
    const struct {
        const char* path;
        const char* doubled;
    } rows[] = {
        {"sfondo.jpg", "sfondo@2x.jpg"},
        {":/game/puntatore.cur", ":/game/puntatore@2x.cur"},
        {"/a.folder/picture.tar.gz", "/a.folder/picture.tar@2x.gz"},
        {"/a.folder/picture", "/a.folder/picture@2x"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(DoubleSizePath(QString::fromLatin1(row.path)), QString::fromLatin1(row.doubled))
            << row.path;
    }
}

// The pointer without a variant falls back to its 32 pixel picture at ratio 1, even on a screen of
// ratio 2, and keeps the hot spot (3, 4) unscaled.
TEST(Pictures, PointerFromTheVariantMadeForTheDevicePixelRatio) {
    const QTemporaryDir dir;
    const QString path = WriteFile(dir, "hand.cur", CursorFileBytes(32, 5, 7));
    const QString alone = WriteFile(dir, "alone.cur", CursorFileBytes(32, 3, 4));
    WriteFile(dir, "hand@2x.cur", CursorFileBytes(64, 10, 14));
    const struct {
        QString path;
        qreal ratio;
        int pixels;
        qreal pixelRatio;
        QPoint hotSpot;
    } rows[] = {
        {path, 1, 32, 1, {5, 7}},
        {path, 2, 64, 2, {10, 14}},  // the hot spot in the variant's own pixels
        {alone, 2, 32, 1, {3, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ratio);
        const std::optional<QCursor> pointer = LoadPointer(row.path, row.ratio);
        ASSERT_TRUE(pointer);
        EXPECT_EQ(pointer->pixmap().width(), row.pixels);
        EXPECT_EQ(pointer->pixmap().devicePixelRatio(), row.pixelRatio);
        EXPECT_EQ(pointer->hotSpot(), row.hotSpot);
    }
}

TEST(Pictures, PointerIsMadeOncePerDensityForAllCopies) {
    const QTemporaryDir dir;
    const Pointer pointer(WriteFile(dir, "hand.cur", CursorFileBytes(32, 5, 7)));
    // Written after the Pointer was made but before cursor(2) is called, so the variant can be
    // found only by a lookup made at that call.
    WriteFile(dir, "hand@2x.cur", CursorFileBytes(64, 10, 14));
    const Pointer copy = pointer;
    const std::optional<QCursor> standard = pointer.cursor(1);
    const std::optional<QCursor> doubled = pointer.cursor(2);
    ASSERT_TRUE(standard && doubled);
    EXPECT_EQ(copy.cursor(1)->pixmap().cacheKey(), standard->pixmap().cacheKey());
    EXPECT_EQ(copy.cursor(2)->pixmap().cacheKey(), doubled->pixmap().cacheKey());
    // Each density has an entry of its own; the cursor made first for ratio 1 must not be handed
    // out for ratio 2.
    EXPECT_NE(standard->pixmap().cacheKey(), doubled->pixmap().cacheKey());
    EXPECT_FALSE(Pointer().cursor(1));
    EXPECT_FALSE(Pointer(dir.filePath("missing.cur")).cursor(2));
}

TEST(Pictures, IconHoldsTheStandardAndTheDoubleSizeImages) {
    const QTemporaryDir dir;
    QImage small(32, 32, QImage::Format_ARGB32);
    small.fill(Qt::red);
    small.save(dir.filePath("window.ico"));
    QImage large(64, 64, QImage::Format_ARGB32);
    large.fill(Qt::blue);
    large.save(dir.filePath("window@2x.ico"));
    const QIcon icon = LoadIcon(dir.filePath("window.ico"));
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(64, 64)));
    // 32 x 32 at ratio 2 asks for 64 x 64 real pixels, which the blue image supplies; at ratio 1
    // the red one fits exactly.
    EXPECT_EQ(icon.pixmap(QSize(32, 32), 2.0).toImage().pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(icon.pixmap(QSize(32, 32), 1.0).toImage().pixelColor(10, 10), QColor(Qt::red));
    EXPECT_TRUE(LoadIcon(dir.filePath("missing.ico")).isNull());
}

}  // namespace
}  // namespace controls
