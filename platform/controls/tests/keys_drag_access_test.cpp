/*
 * Checks how a form handles input and how it presents itself to screen readers. Key tests send
 * events to the form and count the clicks or actions that result. Drag tests press, move and
 * release at chosen points, then compare the window's position with the clicks received.
 * Accessibility tests ask Qt for the interfaces of the form and its drawn controls and compare
 * them with the names, roles and places set up before.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "controls/form.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/picture_button.h"
#include "controls/shape.h"
#include "pointer_drag.h"

namespace controls {
namespace {

using testing::Drag;

TEST(FormKeys, BoundKeysClickTheirButtonOnlyWhenItCouldBeClicked) {
    // Both keys are bound to the same button, so the rows differ only in the button's state and
    // the event. The keypad row expects the keypad modifier to be ignored in matching, while
    // Shift+N must not pass for the bound Ctrl+N.
    const struct {
        const char* what;
        std::function<void(PictureButton&)> prepare;
        QKeyCombination key;
        bool autoRepeat;
        int clicks;
    } rows[] = {
        {"enabled", [](PictureButton&) {}, QKeyCombination(Qt::ControlModifier, Qt::Key_N), false, 1},
        {"keypad digit", [](PictureButton&) {}, QKeyCombination(Qt::KeypadModifier, Qt::Key_1), false, 1},
        {"disabled", [](PictureButton& b) { b.setEnabled(false); }, QKeyCombination(Qt::Key_1), false, 0},
        {"hidden", [](PictureButton& b) { b.hide(); }, QKeyCombination(Qt::Key_1), false, 0},
        {"held key repeating", [](PictureButton&) {}, QKeyCombination(Qt::Key_1), true, 0},
        {"other modifier", [](PictureButton&) {}, QKeyCombination(Qt::ShiftModifier, Qt::Key_N), false, 0},
    };
    for (const auto& row : rows) {
        Form form(3000, 3000);
        PictureButton button(&form);
        form.bindKey(QKeyCombination(Qt::Key_1), button);
        form.bindKey(QKeyCombination(Qt::ControlModifier, Qt::Key_N), button);
        form.show();
        row.prepare(button);
        QSignalSpy clicks(&button, &QPushButton::clicked);
        // The event is built by hand to carry the auto-repeat flag, and sendEvent() delivers it
        // before returning, so the clicks can be counted at once.
        QKeyEvent press(QEvent::KeyPress, row.key.key(), row.key.keyboardModifiers(), QString(),
                        row.autoRepeat);
        QApplication::sendEvent(&form, &press);
        EXPECT_EQ(clicks.count(), row.clicks) << row.what;
    }
}

TEST(FormKeys, ActionsMayRepeatWhileTheirKeyIsHeld) {
    Form form(3000, 3000);
    int runs = 0;
    form.bindKey(
        QKeyCombination(Qt::Key_Left), [&runs] { ++runs; }, true);
    // One first press and two repeats give three runs, because the binding's last argument allows
    // repeating; a button's binding ignores repeats.
    for (const bool repeat : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(&form, &press);
    }
    EXPECT_EQ(runs, 3);
}

TEST(FormKeys, DefaultAndCancelButtonsIgnoreTheirKeysWhileHidden) {
    Form form(3000, 3000);
    PictureButton ok(&form);
    form.setDefaultButton(&ok);
    form.setCancelButton(&ok);
    form.show();
    ok.hide();
    QSignalSpy clicks(&ok, &QPushButton::clicked);
    QTest::keyClick(&form, Qt::Key_Return);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(clicks.count(), 0);
    // Showing the button again proves that the zero above came from its being hidden and not from
    // a default button that was never in effect.
    ok.show();
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(FormDrag, FramelessWindowFollowsADragFromAnyPointThatIsNotAControl) {
    // Both distances derive from the platform's drag threshold, so one is beyond it and the other
    // within it whatever its value: a threshold of 10 gives 30 and 5.
    const int far = QApplication::startDragDistance() + 20;
    const int near = QApplication::startDragDistance() / 2;
    // The displacement also serves as the expected movement of the window. No row expects both a
    // move and a click, since a drag that moves the window must not count as a click as well.
    const struct {
        const char* what;
        Form::Frame frame;
        QPoint from;
        QPoint by;
        bool moves;
        int surfaceClicks;
        int labelClicks;
    } rows[] = {
        {"surface, past the drag distance", Form::Frame::Borderless, {250, 250}, {far, far / 2}, true, 0, 0},
        {"surface, within the drag distance", Form::Frame::Borderless, {250, 250}, {near, 0}, false, 1, 0},
        {"surface, no movement", Form::Frame::Borderless, {250, 250}, {0, 0}, false, 1, 0},
        {"decoration (a picture nobody clicks)", Form::Frame::Borderless, {150, 20}, {-far, far}, true, 0, 0},
        {"a label that takes clicks, released off it",
         Form::Frame::Borderless,
         {20, 20},
         {120, 0},
         false,
         0,
         0},
        {"a label that takes clicks, held still", Form::Frame::Borderless, {20, 20}, {0, 0}, false, 0, 1},
        {"ordinary frame", Form::Frame::Ordinary, {250, 250}, {far, far}, false, 1, 0},
    };
    for (const auto& row : rows) {
        Form form(6000, 6000, row.frame);
        // In pixels the label covers 0 to 99 both ways and the picture lies to its right, 200
        // wide. So (20, 20) is on the label, (150, 20) on the picture and (250, 250) on bare
        // surface. A drag from (20, 20) by 120 ends at x = 140, off the label.
        Label label(form, {0, 0, 1500, 1500}, "x", {});
        Image picture(form, {1500, 0, 3000, 1500}, Image::Fit::Natural);
        form.show();
        QSignalSpy surfaceClicks(&form, &Form::clicked);
        // Only the label's clicked signal gets a receiver here; the picture's has none, and
        // dragging by the picture moves the window.
        QSignalSpy labelClicks(&label, &DrawnControl::clicked);
        // Read after show(), which may place the window, so that only the drag can account for a
        // difference.
        const QPoint start = form.pos();
        Drag(form, row.from, row.by);
        EXPECT_EQ(form.pos(), row.moves ? start + row.by : start) << row.what;
        EXPECT_EQ(surfaceClicks.count(), row.surfaceClicks) << row.what;
        EXPECT_EQ(labelClicks.count(), row.labelClicks) << row.what;
    }
}

TEST(PictureButton, HighlightIsARingShownOnlyWhileEnabled) {
    PictureButton button;
    button.resize(41, 37);
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    button.setPicture(picture);
    const QColor ring(0xFF, 0xFF, 0x00);
    // Grabs afresh at each call. The 32-pixel picture leaves about 4 pixels free at each side of
    // the 41-pixel button, so x = 1 is in the margin where the ring is drawn.
    const auto edge = [&button] { return button.grab().toImage().pixelColor(1, 18); };
    EXPECT_NE(edge(), ring);
    button.setHighlighted(true);
    EXPECT_EQ(edge(), ring);
    EXPECT_EQ(button.grab().toImage().pixelColor(20, 18), QColor(Qt::red)) << "the picture stays";
    button.setEnabled(false);
    // The highlight is still set; disabling the button is enough to hide the ring.
    EXPECT_NE(edge(), ring);
}

TEST(FormAccessibility, NamedDrawnControlsAreChildrenOfTheirFormAfterItsWidgets) {
    Form form(6000, 6000);
    PictureButton button(&form);
    button.setAccessibleName("Pulsante");
    Label caption(form, {0, 0, 1500, 300}, "Dialogo", {});
    Shape cell(form, {0, 1500, 900, 900}, {});
    cell.setAccessibleName("Casella");
    cell.setAccessibleDescription("una casella");
    Image decoration(form, {0, 0, 6000, 6000}, Image::Fit::Natural);
    Label counter(form, {0, 3000, 1500, 300}, "0", {});
    counter.setAccessibleName("Vinte");
    form.show();

    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&form);
    ASSERT_NE(root, nullptr);
    // Five objects were made. The caption label counts although it has no accessible name, because
    // its text serves as one.
    ASSERT_EQ(root->childCount(), 4) << "the unnamed picture is decoration";
    const struct {
        QObject* object;
        QAccessible::Role role;
        QString name;
    } rows[] = {{&button, QAccessible::Button, "Pulsante"},
                {&caption, QAccessible::StaticText, "Dialogo"},
                {&cell, QAccessible::Graphic, "Casella"},
                {&counter, QAccessible::StaticText, "Vinte: 0"}};
    // The order is the widget first, then the drawn controls as created. Each child is checked in
    // both directions, by index and back to its index, since screen readers walk the tree both
    // ways.
    for (int i = 0; i < 4; ++i) {
        const auto& row = rows[i];
        QAccessibleInterface* child = root->child(i);
        ASSERT_NE(child, nullptr) << i;
        EXPECT_EQ(child->object(), row.object) << i;
        EXPECT_EQ(child->role(), row.role) << i;
        EXPECT_EQ(child->text(QAccessible::Name), row.name) << i;
        EXPECT_EQ(root->indexOfChild(child), i) << i;
        EXPECT_EQ(child->parent()->object(), &form) << i;
    }
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&cell);
    EXPECT_EQ(shown->text(QAccessible::Description), "una casella");
    // The cell's top of 1500 twips is 100 pixels and its side of 900 is 60; the rectangle is
    // expected in screen coordinates.
    EXPECT_EQ(shown->rect(), QRect(form.mapToGlobal(QPoint(0, 100)), QSize(60, 60)));
    cell.setVisible(false);
    // The interface was obtained before the cell was hidden, so this shows that it reads the state
    // live.
    EXPECT_TRUE(shown->state().invisible);
}

TEST(FormAccessibility, ANamedLabelShowsItsCaptionInItsNameUnlessItScrollsByItself) {
    Form form(6000, 6000);
    Label banner(form, {0, 0, 1500, 300}, "", {});
    banner.setAccessibleName("Avviso");
    Label marquee(form, {0, 300, 1500, 300}, "", {});
    marquee.setAccessibleName("Scritta");
    // With this off, the label's name stays fixed while its caption keeps changing.
    marquee.setAnnounced(false);
    form.show();
    QAccessibleInterface* bannerSeen = QAccessible::queryAccessibleInterface(&banner);
    QAccessibleInterface* marqueeSeen = QAccessible::queryAccessibleInterface(&marquee);
    // With an empty caption the name stands alone, without a colon.
    EXPECT_EQ(bannerSeen->text(QAccessible::Name), "Avviso");
    banner.setCaption("HAI VINTO");
    marquee.setCaption("scorre");
    EXPECT_EQ(bannerSeen->text(QAccessible::Name), "Avviso: HAI VINTO");
    EXPECT_EQ(bannerSeen->text(QAccessible::Value), "HAI VINTO");
    EXPECT_EQ(marqueeSeen->text(QAccessible::Name), "Scritta");
    banner.setAccessibleName("Risultato");
    // The name is put together from its two parts again, so renaming keeps the caption already
    // shown.
    EXPECT_EQ(bannerSeen->text(QAccessible::Name), "Risultato: HAI VINTO");
}

}  // namespace
}  // namespace controls
