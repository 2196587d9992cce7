/*
 * Checks the drawn controls by their geometry and by the pixels they leave on a form. Each test
 * builds a form, places controls in twips, and then either compares boxes or grabs the form into
 * an image and samples chosen points. At 15 twips to the pixel, the positions in twips lead
 * directly to the sampled pixels. Colours are chosen so that the layer being tested differs from
 * whatever lies behind it.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "controls/form.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/line.h"
#include "controls/shape.h"

namespace controls {
namespace {

// grab() paints a form that was never shown. The tests index the result with client coordinates,
// which match at a device pixel ratio of 1.
QImage Render(Form& form) { return form.grab().toImage(); }

TEST(Twips, ConvertToTheNearestPixel) {
    const struct {
        int twips;
        int pixels;
    } rows[] = {{0, 0}, {15, 1}, {7, 0}, {8, 1}, {6550, 437}, {650, 43}, {-120, -8}, {10530, 702}};
    // The pairs around one half fix the rounding: 7 / 15 = 0.47 gives 0 and 8 / 15 = 0.53 gives 1.
    // Likewise 6550 / 15 = 436.67 gives 437, and 650 / 15 = 43.33 gives 43.
    for (const auto& row : rows) {
        EXPECT_EQ(TwipsToPixels(row.twips), row.pixels) << row.twips;
    }
    EXPECT_EQ(ToPixels(TwipsRect{480, 1800, 975, 735}), QRect(32, 120, 65, 49));
}

TEST(Fonts, LayoutFacesMapOntoLiberationFontsSizedInPixels) {
    const struct {
        FontRequest wanted;
        QString family;
        int pixels;
    } rows[] = {
        {{"MS Sans Serif", 9.75, true}, "Liberation Sans", 13},
        {{"MS Sans Serif", 8.25, true}, "Liberation Sans", 11},
        {{"Times New Roman", 36, true}, "Liberation Serif", 48},
        {{"DejaVu Sans", 12, false}, "DejaVu Sans", 16},
    };
    // Points become pixels at 96 to the inch: 9.75 x 96 / 72 = 13. The last row shows a family
    // without a mapping passing through unchanged. QFont::family() returns the family asked for,
    // so the fonts need not be installed.
    for (const auto& row : rows) {
        const QFont font = MakeFont(row.wanted);
        EXPECT_EQ(font.family(), row.family);
        EXPECT_EQ(font.pixelSize(), row.pixels);
        EXPECT_EQ(font.bold(), row.wanted.bold);
    }
}

TEST(Shape, CircleUsesTheSmallerSideCentredInItsBox) {
    Form form(1500, 1500);
    Shape wide(form, {0, 0, 975, 735}, {});
    Shape tall(form, {0, 0, 300, 900}, {});
    EXPECT_EQ(wide.circle(), QRect(8, 0, 49, 49));
    // 300 x 900 twips are 20 x 60 pixels, so the diameter is 20 and the circle starts 20 pixels
    // down.
    EXPECT_EQ(tall.circle(), QRect(0, 20, 20, 20));
    EXPECT_TRUE(wide.hitTest({32, 24}));
    // This point is inside the circle's bounding square, which starts at x = 8, so a plain
    // rectangle test would wrongly accept it.
    EXPECT_FALSE(wide.hitTest({9, 1})) << "a box corner lies outside the circle";
}

TEST(Shape, FillColourShowsOnlyUnderAFillStyle) {
    Form form(1500, 1500);
    form.setBackColor(Qt::white);
    Shape cell(form, {0, 0, 975, 735}, {QColor(0, 0, 255), 3, std::nullopt, Qt::red, FillStyle::Transparent});
    const QPoint centre = cell.circle().center();
    // The fill colour is already red here, yet the form shows through until a fill style is set.
    EXPECT_EQ(Render(form).pixelColor(centre), QColor(Qt::white));
    cell.setFillStyle(FillStyle::Solid);
    EXPECT_EQ(Render(form).pixelColor(centre), QColor(Qt::red));
    // The border of 3 covers x = 8 to 10 at this height, so left + 1 samples its middle, clear of
    // the smoothed outer edge.
    EXPECT_EQ(Render(form).pixelColor(cell.circle().left() + 1, centre.y()), QColor(0, 0, 255)) << "border";
}

TEST(Shape, OpaqueBackColourFillsTheInterior) {
    Form form(1500, 1500);
    Shape disc(form, {0, 0, 855, 735},
               {QColor(0, 0, 0xC0), 3, QColor(Qt::yellow), Qt::black, FillStyle::Transparent});
    // The fill style is transparent and the fill colour black, so yellow can only come from the
    // back colour.
    EXPECT_EQ(Render(form).pixelColor(disc.circle().center()), QColor(Qt::yellow));
}

TEST(Stacking, EarlierDrawnControlsCoverLaterOnes) {
    Form form(3000, 3000);
    Label front(form, {0, 0, 600, 600}, "", {Qt::red, QColor(Qt::blue)});
    Shape back(form, {0, 0, 1500, 1500}, {Qt::black, 1, std::nullopt, Qt::green, FillStyle::Solid});
    // The label covers 40 x 40 pixels. The disc has a radius of 50 around the middle of its
    // 100-pixel box, and this point is about 42 from there, so it belongs to both controls.
    const QPoint both(20, 20);
    EXPECT_EQ(form.drawnControlAt(both), &front);
    EXPECT_EQ(Render(form).pixelColor(both), QColor(Qt::blue));
    // Hiding takes the label out of hit testing and drawing, but the list checked at the end still
    // holds it, in creation order.
    front.setVisible(false);
    EXPECT_EQ(form.drawnControlAt(both), &back);
    EXPECT_EQ(Render(form).pixelColor(both), QColor(Qt::green));
    EXPECT_EQ(form.drawnControls(), (std::vector<DrawnControl*>{&front, &back}));
}

TEST(Label, AutoSizeFitsTheCaptionKeepingTheTopLeftCorner) {
    Form form(6000, 6000);
    Label::Look look;
    look.font = {"Times New Roman", 36, true};
    look.autoSize = true;
    look.border = true;
    Label banner(form, {3840, 3480, 255, 885}, "", look);
    banner.setCaption("HAI VINTO");
    // The expected size comes from the label's own font, so it holds whichever font the system
    // supplies. The 2 is one border pixel on each side.
    const QFontMetrics metrics(banner.font());
    EXPECT_EQ(banner.box().left, 3840);
    EXPECT_EQ(banner.box().top, 3480);
    EXPECT_EQ(banner.pixelBox().width(), metrics.horizontalAdvance("HAI VINTO") + 2);
    EXPECT_EQ(banner.pixelBox().height(), metrics.height() + 2);
}

TEST(Label, FixedBoxKeepsItsSizeAndPaintsItsBackColour) {
    Form form(3000, 3000);
    // The box is 41 pixels wide, too narrow for the twenty digits set next; without autoSize it
    // must not grow.
    Label counter(form, {150, 150, 615, 255}, "0", {Qt::red, QColor(0, 0, 0x80), Label::Align::Centre});
    counter.setCaption("12345678901234567890");
    EXPECT_EQ(counter.box(), (TwipsRect{150, 150, 615, 255}));
    EXPECT_EQ(Render(form).pixelColor(counter.pixelBox().bottomLeft()), QColor(0, 0, 0x80));
}

TEST(Label, LongCaptionBreaksAtWordsWithinItsBox) {
    Form form(3000, 3000);
    form.setBackColor(Qt::white);
    Label::Look look;
    look.foreColor = Qt::red;
    Label label(form, {0, 0, 900, 900}, "", look);
    const int lineHeight = QFontMetrics(label.font()).height();
    // Looks for text in one line's height of rows. The thresholds accept smoothed glyph edges near
    // red and reject the white background, whose green is 255.
    const auto redInRow = [&](int top) {
        const QImage shot = form.grab().toImage();
        for (int y = top; y < top + lineHeight; ++y) {
            for (int x = 0; x < label.pixelBox().width(); ++x) {
                if (shot.pixelColor(x, y).red() > 200 && shot.pixelColor(x, y).green() < 100) {
                    return true;
                }
            }
        }
        return false;
    };
    label.setCaption("MMMM");
    EXPECT_TRUE(redInRow(0));
    // An empty second line here shows that red found there later comes from the wrapped word.
    EXPECT_FALSE(redInRow(lineHeight));
    label.setCaption("MMMM MMMM");
    EXPECT_TRUE(redInRow(lineHeight)) << "the second word goes to the second line";
}

TEST(Image, NaturalSizeTakesThePictureSizeAndStretchKeepsTheBox) {
    Form form(3000, 3000);
    QPixmap picture(20, 10);
    picture.fill(Qt::magenta);
    Image natural(form, {0, -120, 150, 150}, Image::Fit::Natural);
    Image stretched(form, {1500, 1500, 900, 900}, Image::Fit::Stretch);
    natural.setPicture(picture);
    stretched.setPicture(picture);
    // The picture's 20 x 10 pixels become 300 x 150 twips, and the negative top is kept.
    EXPECT_EQ(natural.box(), (TwipsRect{0, -120, 300, 150}));
    EXPECT_EQ(stretched.box(), (TwipsRect{1500, 1500, 900, 900}));
    // The stretched box covers pixels 100 to 159 both ways, so this is its very last pixel.
    EXPECT_EQ(Render(form).pixelColor(159, 159), QColor(Qt::magenta));
}

TEST(Image, ABorderLiesAroundThePictureNotOverItsEdge) {
    Form form(3000, 3000);
    form.setBackColor(Qt::white);
    QPixmap picture(20, 10);
    picture.fill(Qt::magenta);
    Image framed(form, {150, 150, 150, 150}, Image::Fit::Natural, true);
    framed.setPicture(picture);
    // 20 + 2 = 22 pixels are 330 twips, and 10 + 2 = 12 pixels are 180.
    EXPECT_EQ(framed.box(), (TwipsRect{150, 150, 330, 180})) << "the picture and a pixel each side";
    const QImage shot = Render(form);
    const QRect box = framed.pixelBox();
    for (const QPoint corner : {box.topLeft(), box.bottomRight()}) {
        EXPECT_EQ(shot.pixelColor(corner), QColor(Qt::black)) << corner.x() << "," << corner.y();
    }
    for (const QPoint inside : {box.topLeft() + QPoint(1, 1), box.bottomRight() - QPoint(1, 1)}) {
        EXPECT_EQ(shot.pixelColor(inside), QColor(Qt::magenta)) << inside.x() << "," << inside.y();
    }
    EXPECT_EQ(shot.pixelColor(box.bottomRight() + QPoint(1, 1)), QColor(Qt::white));
}

TEST(Image, EmptyPictureDrawsNothing) {
    Form form(1500, 1500);
    form.setBackColor(Qt::white);
    Image missing(form, {0, 0, 1500, 1500}, Image::Fit::Stretch);
    // A path that does not exist gives a null pixmap, which must leave the stretched box
    // unpainted.
    missing.setPicture(QPixmap(":/no/such/picture.gif"));
    EXPECT_EQ(Render(form).pixelColor(50, 50), QColor(Qt::white));
}

TEST(Line, DrawsItsColourAndTakesNoClicks) {
    Form form(3000, 3000);
    form.setBackColor(Qt::white);
    Line line(form, 1500, 300, 1500, 1500, 4, Qt::black);
    // 1500 / 15 = 100 and 300 / 15 = 20: the line runs straight down at x = 100, about 2 pixels to
    // each side.
    EXPECT_EQ(line.from(), QPoint(100, 20));
    EXPECT_EQ(Render(form).pixelColor(100, 50), QColor(Qt::black));
    EXPECT_EQ(Render(form).pixelColor(110, 50), QColor(Qt::white));
    // The point is on the line, yet no control is reported there, so a click goes through to the
    // form.
    EXPECT_EQ(form.drawnControlAt({100, 50}), nullptr);
}

}  // namespace
}  // namespace controls
