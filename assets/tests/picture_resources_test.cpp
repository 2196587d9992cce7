// The pictures reach the program as Qt resources through a static library, the way the game's
// windows and the component use them, and each keeps the format and size the windows expect. Each
// also has a variant for screens of twice the density: the same format at exactly twice the size,
// drawn anew rather than the standard picture's pixels doubled.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <set>

#include "file_bytes.h"
#include "gif_summary.h"
#include "icon_directory.h"
#include "test_name.h"

namespace asset_files {
namespace {

// QPixmap needs a GUI application; one lives for the whole test run.
class GuiEnvironment : public testing::Environment {
  public:
    // The platform is chosen when QGuiApplication is constructed, so the variable must be set
    // before that. Offscreen lets the tests run without a display; a value already set in the
    // environment is left alone.
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        app_ = std::make_unique<QGuiApplication>(argc_, argv_.data());
    }
    void TearDown() override { app_.reset(); }

  private:
    // QGuiApplication takes argc by reference and needs argc and argv to stay valid for as long as
    // it lives. They are therefore members, declared before app_ so that they are destroyed after
    // it. The name takes 12 characters and the terminating zero.
    int argc_ = 1;
    char name_[13] = "assets_tests";
    std::array<char*, 2> argv_{name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

// Registered while the program's globals are initialised, so that it is in place before the tests
// start. GoogleTest takes ownership of the environment and deletes it; the pointer here must not
// be deleted.
[[maybe_unused]] const testing::Environment* const kGuiEnvironment =
    testing::AddGlobalTestEnvironment(new GuiEnvironment);

enum class Stored { kJpeg, kGif87a, kGif89a, kGif89aTransparent, kPng, kIcon, kCursor };

struct PictureCase {
    const char* resource;
    int width;
    int height;
    Stored format;
};

// The one list of pictures: every row is run through each PictureResourceTest, and the name of its
// @2x variant is derived from it. For icons and cursors the size is that of the first image in the
// file. A picture added to the resources needs a row here, or the test that compares this list
// with the resources fails.
constexpr PictureCase kPictures[] = {
    {":/game/sfondo.jpg", 700, 500, Stored::kJpeg},
    {":/game/pannello.gif", 250, 250, Stored::kGif89aTransparent},
    {":/game/freccia.gif", 32, 32, Stored::kGif89a},
    {":/game/menu.gif", 27, 27, Stored::kGif87a},
    {":/game/nuova.gif", 182, 62, Stored::kGif87a},
    {":/game/esci.gif", 182, 62, Stored::kGif87a},
    {":/game/tavoliere.ico", 32, 32, Stored::kIcon},
    {":/game/puntatore.cur", 32, 32, Stored::kCursor},
    {":/game/intro_sfondo.jpg", 698, 490, Stored::kJpeg},
    {":/game/titolo1.gif", 500, 250, Stored::kGif89a},
    {":/game/titolo2.gif", 500, 250, Stored::kGif89a},
    {":/game/entra.gif", 182, 62, Stored::kGif87a},
    {":/game/indicatore.ico", 32, 32, Stored::kIcon},
    {":/game/intro.ico", 16, 16, Stored::kIcon},
    {":/game/chiusura.ico", 32, 32, Stored::kIcon},
    {":/game/informazioni.ico", 32, 32, Stored::kIcon},
    {":/game/ok.gif", 100, 50, Stored::kGif89a},
    {":/component/sonarello.png", 29, 26, Stored::kPng},
};

// Where a picture's double-size variant lies: ":/game/sfondo.jpg" -> ":/game/sfondo@2x.jpg".
QString DoubleOf(const char* resource) {
    const QString path = QString::fromLatin1(resource);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

class PictureResourceTest : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureResourceTest, LoadsAsAPixmapOfItsFixedSize) {
    const PictureCase& picture = GetParam();
    const QPixmap pixmap(QString::fromLatin1(picture.resource));
    // Stops the test here, since a null pixmap has size 0 x 0 and the size checks would only
    // repeat the failure.
    ASSERT_FALSE(pixmap.isNull()) << picture.resource << " did not load";
    EXPECT_EQ(pixmap.width(), picture.width);
    EXPECT_EQ(pixmap.height(), picture.height);
}

void ExpectGif(const std::vector<std::uint8_t>& bytes, const PictureCase& picture) {
    const GifSummary gif = ReadGifSummary(bytes);
    EXPECT_EQ(gif.width, picture.width);
    EXPECT_EQ(gif.height, picture.height);
    EXPECT_EQ(gif.imageCount, 1);
    switch (picture.format) {
        case Stored::kGif87a:
            EXPECT_EQ(gif.version, "87a");
            EXPECT_EQ(gif.extensionCount, 0) << "GIF87a has no extension blocks";
            break;
        case Stored::kGif89aTransparent:
            EXPECT_EQ(gif.version, "89a");
            EXPECT_TRUE(gif.hasTransparentColour);
            break;
        // Plain kGif89a makes no demand on transparency, so such a picture passes with or without
        // the flag.
        default:
            EXPECT_EQ(gif.version, "89a");
            break;
    }
}

void ExpectIconFile(const std::vector<std::uint8_t>& bytes, const PictureCase& picture, IconFileType type) {
    const IconDirectory directory = ReadIconDirectory(bytes);
    EXPECT_EQ(directory.type, type);
    // Leaves only this helper, not the calling test, but keeps front() from being called on an
    // empty list.
    ASSERT_FALSE(directory.entries.empty());
    // Only the first image is compared; IconFilesTest checks all the sizes in each icon file.
    EXPECT_EQ(directory.entries.front().width, picture.width);
    EXPECT_EQ(directory.entries.front().height, picture.height);
}

// Looks at the raw bytes rather than at a decoded image, because Qt can recognise a format by its
// content and would load a picture saved in another format under the old extension. GIF, icon and
// cursor sizes are checked here too; for JPEG and PNG only the markers are, and their sizes are
// left to the tests that load the picture.
void ExpectStored(const QString& resource, const PictureCase& picture) {
    const std::vector<std::uint8_t> bytes = FileBytes(resource);
    // Eight bytes cover the PNG signature and both ends of a JPEG, so the indexing and the
    // comparison below stay within the file.
    ASSERT_GE(bytes.size(), 8u);
    switch (picture.format) {
        case Stored::kJpeg:
            // A JPEG starts with the marker FF D8 and ends with FF D9; checking the end as well
            // catches a file that was cut short.
            EXPECT_EQ(bytes[0], 0xFF);
            EXPECT_EQ(bytes[1], 0xD8);
            EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
            EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
            break;
        case Stored::kGif87a:
        case Stored::kGif89a:
        case Stored::kGif89aTransparent:
            ExpectGif(bytes, picture);
            break;
        case Stored::kPng: {
            const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
            EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes.begin()));
            break;
        }
        case Stored::kIcon:
            ExpectIconFile(bytes, picture, IconFileType::kIcon);
            break;
        case Stored::kCursor:
            ExpectIconFile(bytes, picture, IconFileType::kCursor);
            break;
    }
}

TEST_P(PictureResourceTest, IsStoredInItsFixedFormat) {
    const PictureCase& picture = GetParam();
    ExpectStored(QString::fromLatin1(picture.resource), picture);
}

TEST_P(PictureResourceTest, DoubleSizeVariantIsTwiceTheSizeInTheSameFormat) {
    const PictureCase& picture = GetParam();
    // Carries the doubled size and the format, so a 700 x 500 picture expects 1400 x 1000. Its
    // resource still names the standard picture, but ExpectStored reads the path given as its
    // first argument.
    const PictureCase doubled{picture.resource, picture.width * 2, picture.height * 2, picture.format};
    ExpectStored(DoubleOf(picture.resource), doubled);
    const QImage image(DoubleOf(picture.resource));
    ASSERT_FALSE(image.isNull()) << "the double-size variant did not load";
    // QImage::size counts real pixels and is not divided by the device pixel ratio, so it can be
    // compared with the doubled size directly.
    EXPECT_EQ(image.size(), QSize(picture.width * 2, picture.height * 2));
    EXPECT_EQ(image.devicePixelRatio(), 2.0) << "Qt reads the @2x name as a picture for ratio 2";
}

// Share of pixels whose colour or opacity differs by more than a rounding step.
double ShareOfDifferentPixels(const QImage& a, const QImage& b) {
    // One common format makes the channels comparable when one picture uses a palette and the
    // other does not. Both images must have the same size, as the loops take their bounds from the
    // first alone.
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    qsizetype different = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y);
            const QRgb q = second.pixel(x, y);
            const int step = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            // The largest of the four channel differences decides: a step of 8 still counts as
            // equal, 9 as different.
            different += step > 8 ? 1 : 0;
        }
    }
    return static_cast<double>(different) / (static_cast<double>(first.width()) * first.height());
}

TEST_P(PictureResourceTest, DoubleSizeVariantIsDrawnAnewNotPixelDoubled) {
    const PictureCase& picture = GetParam();
    const QImage standard(QString::fromLatin1(picture.resource));
    const QImage doubled(DoubleOf(picture.resource));
    ASSERT_FALSE(standard.isNull());
    // Guarantees the equal sizes that ShareOfDifferentPixels relies on, because pixelDoubled is
    // scaled to this same size.
    ASSERT_EQ(doubled.size(), standard.size() * 2);
    // The fast transformation repeats each pixel as a 2 x 2 block without blending, which is
    // exactly the doubling the variant must not be.
    const QImage pixelDoubled =
        standard.scaled(standard.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const double share = ShareOfDifferentPixels(doubled, pixelDoubled);
    // Drawn anew, every edge, text and gradient step falls elsewhere; a doubled picture differs only
    // by rounding.
    EXPECT_GT(share, 0.01) << "only " << share * 100 << "% of the pixels differ from the picture doubled";
    // Yet it is the same picture: reduced to the standard size it looks alike.
    const QImage reduced = doubled.scaled(standard.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double total = 0;
    const QImage a = reduced.convertToFormat(QImage::Format_ARGB32);
    const QImage b = standard.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Compares brightness from 0 to 255 and leaves opacity out, so the limit of 24 below
            // allows an average deviation of a little under a tenth of the range.
            total += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
        }
    }
    const double meanDifference = total / (static_cast<double>(a.width()) * a.height());
    EXPECT_LT(meanDifference, 24.0) << "reduced, the variant should show the same picture";
}

INSTANTIATE_TEST_SUITE_P(EveryPicture, PictureResourceTest, testing::ValuesIn(kPictures),
                         [](const auto& param) { return TestNameFor(param.param.resource); });

TEST(PictureResourcesTest, HoldNothingBeyondThePicturesListedHere) {
    std::set<QString> listed;
    for (const PictureCase& picture : kPictures) {
        listed.insert(QString::fromLatin1(picture.resource));
        listed.insert(DoubleOf(picture.resource));
    }
    std::set<QString> found;
    for (const char* prefix : {":/game", ":/component"}) {
        QDirIterator it(QString::fromLatin1(prefix), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            found.insert(it.next());
        }
    }
    // Comparing whole sets fails in both directions: for a listed picture or variant that is
    // absent, and for a resource nobody listed. The 18 rows stand for 36 files.
    EXPECT_EQ(found, listed);
}

struct IconCase {
    const char* resource;
    std::vector<int> sizes;  // square images, in file order
};

// Reads each icon through Qt and walks all its images, where the table of pictures covers only the
// first. Order matters: informazioni.ico must hold 32 before 16, and its variant 64 before 32.
TEST(IconFilesTest, HoldExactlyTheImageSizesTheWindowsUse) {
    const IconCase cases[] = {
        {":/game/tavoliere.ico", {32}},        {":/game/intro.ico", {16}},
        {":/game/indicatore.ico", {32}},       {":/game/chiusura.ico", {32}},
        {":/game/informazioni.ico", {32, 16}}, {":/game/tavoliere@2x.ico", {64}},
        {":/game/intro@2x.ico", {32}},         {":/game/indicatore@2x.ico", {64}},
        {":/game/chiusura@2x.ico", {64}},      {":/game/informazioni@2x.ico", {64, 32}},
    };
    for (const IconCase& icon : cases) {
        SCOPED_TRACE(icon.resource);
        QImageReader reader(QString::fromLatin1(icon.resource));
        // A wrong count ends the whole test, not just this icon, so icons later in the list are
        // then not checked.
        ASSERT_EQ(reader.imageCount(), static_cast<int>(icon.sizes.size()));
        for (std::size_t i = 0; i < icon.sizes.size(); ++i) {
            ASSERT_TRUE(reader.jumpToImage(static_cast<int>(i)));
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
            EXPECT_EQ(image.size(), QSize(icon.sizes[i], icon.sizes[i]));
            EXPECT_TRUE(image.hasAlphaChannel());
        }
    }
}

class PointerCursorTest : public testing::TestWithParam<const char*> {};

TEST_P(PointerCursorTest, HotspotSitsOnTheVisibleTipOfThePointer) {
    const QString resource = QString::fromLatin1(GetParam());
    const IconDirectory cursor = ReadIconDirectory(FileBytes(resource));
    ASSERT_EQ(cursor.entries.size(), 1u);
    const IconDirectoryEntry& entry = cursor.entries.front();
    // The hotspot is used as a pixel coordinate below, and coordinates run only to width - 1 and
    // height - 1.
    ASSERT_LT(entry.hotspotX, entry.width);
    ASSERT_LT(entry.hotspotY, entry.height);
    const QImage image(resource);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(qAlpha(image.pixel(entry.hotspotX, entry.hotspotY)), 128);
    // The arrow points up and left, so its tip is the top-left corner of what is drawn.
    int left = image.width();
    int top = image.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128) {
                // Column and row are minimised separately, giving the corner of the box around the
                // drawing; that corner need not be a drawn pixel itself.
                left = std::min(left, x);
                top = std::min(top, y);
            }
        }
    }
    // Two pixels of tolerance either way: a hotspot at column 3 accepts a drawing that begins
    // anywhere from column 1 to 5.
    EXPECT_LE(std::abs(entry.hotspotX - left), 2);
    EXPECT_LE(std::abs(entry.hotspotY - top), 2);
}

INSTANTIATE_TEST_SUITE_P(BothDensities, PointerCursorTest,
                         testing::Values(":/game/puntatore.cur", ":/game/puntatore@2x.cur"),
                         [](const auto& param) { return TestNameFor(param.param); });

TEST(PointerCursorFilesTest, DoubleSizeHotspotIsTheStandardOneDoubled) {
    const IconDirectory standard = ReadIconDirectory(FileBytes(QStringLiteral(":/game/puntatore.cur")));
    const IconDirectory doubled = ReadIconDirectory(FileBytes(QStringLiteral(":/game/puntatore@2x.cur")));
    ASSERT_EQ(standard.entries.size(), 1u);
    ASSERT_EQ(doubled.entries.size(), 1u);
    // Exact, unlike the tolerance in PointerCursorTest, under which the two files could each pass
    // and still place the hotspot differently.
    EXPECT_EQ(doubled.entries[0].hotspotX, standard.entries[0].hotspotX * 2);
    EXPECT_EQ(doubled.entries[0].hotspotY, standard.entries[0].hotspotY * 2);
}

TEST(PanelPictureTest, ItsTransparentColourShowsAsTransparentPixels) {
    const QImage panel(QStringLiteral(":/game/pannello.gif"));
    ASSERT_FALSE(panel.isNull());
    EXPECT_TRUE(panel.hasAlphaChannel());
    // A GIF pixel is either fully transparent or fully opaque, so exact values can be expected. At
    // 250 x 250 the two points are (249, 0) and (83, 125).
    EXPECT_EQ(qAlpha(panel.pixel(panel.width() - 1, 0)), 0) << "the corner beyond the card is transparent";
    EXPECT_EQ(qAlpha(panel.pixel(panel.width() / 3, panel.height() / 2)), 255) << "the card itself is opaque";
}

}  // namespace
}  // namespace asset_files
