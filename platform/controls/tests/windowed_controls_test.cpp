/*
 * Checks the form together with the controls placed on it: position, stacking, clicks, keys,
 * pointer shape and colours. Geometry goes in as twips, at 15 to the pixel, and is compared in
 * pixels. Input is simulated with QTest and counted with signal spies, while colours are read from
 * a grab of the widget. Labels are drawn by the form and get their clicks through it, whereas
 * buttons are child widgets of their own.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "controls/form.h"
#include "controls/label.h"
#include "controls/option_button.h"
#include "controls/picture_button.h"
#include "controls/text_box.h"

namespace controls {
namespace {

TEST(Form, IsAFixedFramelessToolWindowCentredWhenShown) {
    Form form(10530, 7350);
    // 10530 / 15 = 702 and 7350 / 15 = 490.
    EXPECT_EQ(form.size(), QSize(702, 490));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.windowType(), Qt::Tool) << "tool windows get no taskbar entry";
    form.show();
    EXPECT_EQ(form.geometry().center(), form.screen()->availableGeometry().center());
}

TEST(Form, PlacesWindowedControlsInTwipsAndStacksThemFrontFirst) {
    Form form(6000, 6000);
    PictureButton first;
    PictureButton second;
    PictureButton third;
    form.place(first, {9960, 120, 375, 375});
    form.place(second, {0, 0, 375, 375});
    form.place(third, {0, 0, 375, 375});
    // 9960 / 15 = 664, 120 / 15 = 8 and 375 / 15 = 25.
    EXPECT_EQ(first.geometry(), QRect(664, 8, 25, 25));
    // The list runs front to back, while Qt paints children in list order with the last one in
    // front. The form's child list must therefore end with first, third, second in that relative
    // order.
    form.stackWindowed({&second, &third, &first});
    const QObjectList stack = form.children();  // back to front
    EXPECT_EQ(stack.indexOf(&second), stack.size() - 1);
    EXPECT_LT(stack.indexOf(&first), stack.indexOf(&third));
}

TEST(Form, ClicksReachTheDrawnControlInFrontAndTheSurfaceOtherwise) {
    Form form(3000, 3000);
    // 1500 twips are 100 pixels, so this label covers the top-left quarter of a form 200 pixels
    // wide and high.
    Label front(form, {0, 0, 1500, 1500}, "x", {});
    Label hidden(form, {0, 0, 3000, 3000}, "y", {});
    hidden.setVisible(false);
    form.show();
    QSignalSpy frontClicks(&front, &DrawnControl::clicked);
    QSignalSpy hiddenClicks(&hidden, &DrawnControl::clicked);
    QSignalSpy surfaceClicks(&form, &Form::clicked);
    // The first click lands on the front label and must not count for the surface as well. The
    // second, at (150, 150), lies outside that label and inside the hidden one, which lets it
    // through to the surface.
    QTest::mouseClick(&form, Qt::LeftButton, {}, {10, 10});
    QTest::mouseClick(&form, Qt::LeftButton, {}, {150, 150});
    EXPECT_EQ(frontClicks.count(), 1);
    EXPECT_EQ(hiddenClicks.count(), 0);
    EXPECT_EQ(surfaceClicks.count(), 1);
}

TEST(Form, HourglassPointerCoversTheWindow) {
    Form form(3000, 3000);
    form.setMousePointer(MousePointer::Hourglass);
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
    form.setMousePointer(MousePointer::Default);
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
}

TEST(Form, EnterAndEscPressTheDefaultAndCancelButtons) {
    Form form(3000, 3000);
    PictureButton ok(&form);
    form.setDefaultButton(&ok);
    // One button takes both roles, so each key adds one click to the same count.
    form.setCancelButton(&ok);
    QSignalSpy clicks(&ok, &QPushButton::clicked);
    QTest::keyClick(&form, Qt::Key_Return);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(clicks.count(), 2);
}

TEST(PictureButton, DrawsItsPictureCentredAndClipped) {
    PictureButton button;
    button.resize(137, 33);
    // The picture is larger than the button both ways, 182 x 62 against 137 x 33, so the grab must
    // keep the button's size, and its middle pixel (68, 16) must show the picture.
    QPixmap picture(182, 62);
    picture.fill(Qt::magenta);
    button.setPicture(picture);
    const QImage shown = button.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(137, 33));
    EXPECT_EQ(shown.pixelColor(68, 16), QColor(Qt::magenta));
    button.setEnabled(false);
    EXPECT_NE(button.grab().toImage().pixelColor(68, 16), QColor(Qt::magenta)) << "greyed when disabled";
}

TEST(OptionButton, SelectingOneDeselectsTheOthersAndSignalsOnce) {
    Form form(3000, 3000);
    const OptionButton::Look look{QColor(0, 0, 0x80), Qt::red, {"MS Sans Serif", 8.25, true}};
    OptionButton easy("Facile", look, &form);
    OptionButton hard("Difficile", look, &form);
    QSignalSpy easySelected(&easy, &OptionButton::selected);
    easy.select();
    // Selecting the second button clears the first, and that change must not emit selected again
    // from the first: its count stays at one.
    hard.select();
    EXPECT_FALSE(easy.isChecked());
    EXPECT_TRUE(hard.isChecked());
    EXPECT_EQ(easySelected.count(), 1);
    EXPECT_EQ(easy.palette().color(QPalette::WindowText), QColor(Qt::red));
    // The look names MS Sans Serif, but the widget's font is its replacement, Liberation Sans.
    EXPECT_EQ(easy.font().family(), "Liberation Sans");
    easy.resize(65, 13);
    // Pixel (64, 1) is in the last column of a widget 65 wide, close to the top edge, where only
    // the background is expected.
    EXPECT_EQ(easy.grab().toImage().pixelColor(64, 1), QColor(0, 0, 0x80)) << "its back colour fills it";
}

TEST(TextBox, DisabledKeepsItsColours) {
    TextBox box("Clicca Su Nuova",
                {QColor(0, 0, 255), QColor(255, 0, 0), {"MS Sans Serif", 9.75, true}, Qt::AlignHCenter});
    box.setEnabled(false);
    EXPECT_EQ(box.palette().color(QPalette::Disabled, QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(box.palette().color(QPalette::Disabled, QPalette::Text), QColor(255, 0, 0));
    // Drawn disabled, too, in its own colours rather than the style's grey.
    box.resize(300, 30);
    const QImage shot = box.grab().toImage();
    // The text is centred in 300 pixels, so x = 290 near the right end shows the plain background.
    EXPECT_EQ(shot.pixelColor(290, 15), QColor(0, 0, 255));
    // Where the glyphs fall depends on the font, so the whole grab is searched until one pixel has
    // the exact text colour. A style that greys disabled text would leave none.
    bool redText = false;
    for (int y = 0; y < shot.height() && !redText; ++y) {
        for (int x = 0; x < shot.width() && !redText; ++x) {
            redText = shot.pixelColor(x, y) == QColor(255, 0, 0);
        }
    }
    EXPECT_TRUE(redText);
    EXPECT_TRUE(box.alignment().testFlag(Qt::AlignHCenter));
}

}  // namespace
}  // namespace controls
