// The controls on a screen of twice the density: pictures and the pointer come from their
// double-size variants, and what the program draws off screen is kept at the device's resolution.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include "controls/form.h"
#include "controls/image.h"
#include "controls/picture_box.h"
#include "controls/picture_button.h"
#include "controls/pictures.h"
#include "picture_files.h"

namespace controls {
namespace {

using testing::CursorFileBytes;
using testing::WriteFile;
using testing::WritePicture;

// Set before main(), so before the test program's QApplication starts and reads it.
[[maybe_unused]] const bool kScaledTwice = qputenv("QT_SCALE_FACTOR", "2");

class DoubleDensity : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
        ASSERT_TRUE(dir_.isValid());
        standard_ = WritePicture(dir_, "p.png", {10, 8}, Qt::red);
        variant_ = WritePicture(dir_, "p@2x.png", {20, 16}, Qt::blue);
        // A detail only the variant has: a green pixel that the standard picture cannot show.
        variant_.setPixelColor(7, 5, Qt::green);
        variant_.save(dir_.filePath("p@2x.png"));
    }

    [[nodiscard]] Picture picture() const { return LoadPicture(dir_.filePath("p.png")); }

    QTemporaryDir dir_;
    QImage standard_;
    QImage variant_;
};

QImage Pixels(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

TEST_F(DoubleDensity, ImageAtItsNaturalSizeShowsTheVariantPixelForPixel) {
    Form form(1500, 1500);
    Image image(form, {0, 0, 1500, 1500}, Image::Fit::Natural);
    image.setPicture(picture());
    EXPECT_EQ(image.pixelBox(), QRect(0, 0, 10, 8)) << "the box keeps the picture's standard size";
    const QImage shown = form.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(200, 200));
    EXPECT_EQ(Pixels(shown.copy(0, 0, 20, 16)), Pixels(variant_));
}

TEST_F(DoubleDensity, StretchedImageIsStretchedFromTheVariant) {
    Form form(1500, 1500);
    Image image(form, {0, 0, 600, 480}, Image::Fit::Stretch);
    image.setPicture(picture());
    const QImage shown = form.grab().toImage();
    // The box is 40 x 32, 80 x 64 device pixels: the variant's green pixel (7, 5) covers 28..31, 20..23.
    const QColor detail = shown.pixelColor(30, 22);
    EXPECT_GT(detail.green(), 150);
    EXPECT_LT(detail.red(), 60);
    EXPECT_LT(detail.blue(), 60);
    EXPECT_EQ(shown.pixelColor(60, 50), QColor(Qt::blue));
}

TEST_F(DoubleDensity, PictureButtonShowsTheVariantAndItsPointer) {
    PictureButton button;
    button.resize(40, 30);
    button.setPicture(picture());
    WriteFile(dir_, "hand.cur", CursorFileBytes(32, 5, 7));
    WriteFile(dir_, "hand@2x.cur", CursorFileBytes(64, 10, 14));
    button.setPointer(Pointer(dir_.filePath("hand.cur")));
    const QImage shown = button.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(80, 60));
    // The picture's 20 x 16 device pixels are centred in the button's 80 x 60.
    const QPoint corner(30, 22);
    EXPECT_EQ(shown.pixelColor(corner + QPoint(7, 5)), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(corner + QPoint(12, 10)), QColor(Qt::blue));
    button.show();
    EXPECT_EQ(button.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(button.cursor().pixmap().devicePixelRatio(), 2.0);
    EXPECT_EQ(button.cursor().pixmap().width(), 64);
    EXPECT_EQ(button.cursor().hotSpot(), QPoint(10, 14));
}

TEST_F(DoubleDensity, PictureBoxDrawsAtTheDeviceResolution) {
    PictureBox box(Qt::black);
    box.resize(30, 20);
    QImage& image = box.image();
    EXPECT_EQ(image.size(), QSize(60, 40));
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    {
        QPainter painter(&image);
        painter.fillRect(QRectF(1, 1, 0.5, 0.5), Qt::red);  // one device pixel, in the box's coordinates
    }
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::black));
    box.refresh();
    EXPECT_EQ(box.grab().toImage().pixelColor(2, 2), QColor(Qt::red));
}

}  // namespace
}  // namespace controls
