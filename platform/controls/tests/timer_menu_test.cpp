/*
 * Checks that a timer ticks only while enabled, and that a popup menu's items keep their marks
 * when chosen.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "controls/popup_menu.h"
#include "controls/timer.h"

namespace controls {
namespace {

TEST(Timer, TicksOnlyWhileEnabled) {
    // At 65000 ms the period cannot run out during the test, so the ticks counted here come from
    // the direct calls to elapse().
    Timer timer(65000, false);
    QSignalSpy ticks(&timer, &Timer::tick);
    timer.elapse();
    EXPECT_EQ(ticks.count(), 0);
    timer.setEnabled(true);
    EXPECT_TRUE(timer.isEnabled());
    timer.elapse();
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_TRUE(timer.isEnabled()) << "a timer repeats until disabled";
    timer.setEnabled(false);
    timer.elapse();
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_EQ(timer.interval(), 65000);
}

TEST(Timer, ARealPeriodTicks) {
    Timer timer(5, true);
    QSignalSpy ticks(&timer, &Timer::tick);
    // Runs the event loop until the first tick, for at most 1000 ms; a 5 ms period leaves ample
    // room on a slow machine.
    EXPECT_TRUE(ticks.wait(1000));
}

TEST(PopupMenu, ItemsKeepTheirStatesAndMarksWhenChosen) {
    QWidget owner;
    PopupMenu menu(&owner);
    QAction& plain = menu.addItem("Nuova");
    QAction& marked = menu.addItem("Musica ON", true, true);
    QAction& greyed = menu.addItem("Musica OFF", false);
    QAction& separator = menu.addItem("-");
    QSignalSpy greyedChosen(&greyed, &QAction::triggered);
    plain.trigger();
    // A checkable QAction normally flips its mark when triggered, yet this one must still be
    // checked afterwards: marks change through setChecked() only.
    marked.trigger();
    greyed.trigger();
    EXPECT_FALSE(PopupMenu::isChecked(plain));
    EXPECT_FALSE(plain.isChecked());
    EXPECT_TRUE(PopupMenu::isChecked(marked));
    EXPECT_TRUE(marked.isChecked());
    EXPECT_EQ(greyedChosen.count(), 0);
    EXPECT_TRUE(separator.isSeparator());
    EXPECT_EQ(menu.menu().actions().size(), 4);
    PopupMenu::setChecked(plain, true);
    EXPECT_TRUE(plain.isChecked());
}

}  // namespace
}  // namespace controls
