/*
 * Follows the main window's menu and everything that switches the background music. The menu state
 * is read together with Timer2, which restarts the music, because the two must change together
 * when the music goes on or off. Tests trigger items, buttons or timer ticks by hand and then
 * compare the recorded music calls, clearing the calls made by the load first where they would get
 * in the way. Leaving the game is run twice with the same checks, once by button and once by menu.
 */
#include "controls/popup_menu.h"
#include "form1_fixture.h"

namespace windows {
namespace {

using controls::PopupMenu;

// The initialisers below rely on this field order: the ON item first, then the OFF item, then the
// restart timer.
struct MenuState {
    bool onEnabled, onChecked, offEnabled, offChecked, timer2;
};

MenuState StateOf(const Form1& form) {
    return {form.filemenuMusicaon.isEnabled(), PopupMenu::isChecked(form.filemenuMusicaon),
            form.filemenuMusicaoff.isEnabled(), PopupMenu::isChecked(form.filemenuMusicaoff),
            form.Timer2.isEnabled()};
}

// Compares field by field, so that a failure names the flag that is wrong and the step at which it
// went wrong.
void ExpectState(const Form1& form, const MenuState& expected, const char* when) {
    const MenuState actual = StateOf(form);
    EXPECT_EQ(actual.onEnabled, expected.onEnabled) << when;
    EXPECT_EQ(actual.onChecked, expected.onChecked) << when;
    EXPECT_EQ(actual.offEnabled, expected.offEnabled) << when;
    EXPECT_EQ(actual.offChecked, expected.offChecked) << when;
    EXPECT_EQ(actual.timer2, expected.timer2) << when;
}

// The item for the current state is greyed and checked, and the other one can be chosen. The
// restart timer runs just while the music is on.
constexpr MenuState kMusicOn{false, true, true, false, true};
constexpr MenuState kMusicOff{true, false, false, true, false};

TEST_F(Form1Test, MenuHoldsItsItemsInOrder) {
    const QList<QAction*> items = form->Filemenu.menu().actions();
    ASSERT_EQ(items.size(), 6);
    const QStringList captions{"Nuova", "Musica OFF", "Musica ON", "", "About", "Esci"};
    // Index 3 is the separator, which counts as an action with an empty text, hence the empty
    // caption in the list.
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->text(), captions[i]);
    }
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_TRUE(form->filemenuNuova.isEnabled());
    EXPECT_TRUE(form->filemenuAbout.isEnabled());
    EXPECT_TRUE(form->filemenuesci.isEnabled());
    ExpectState(*form, kMusicOn, "after load");
}

TEST_F(Form1Test, MusicSwitchesOffAndOnAndOnlyTheOtherStateCanBeChosen) {
    music.calls.clear();
    form->filemenuMusicaoff.trigger();
    ExpectState(*form, kMusicOff, "after Musica OFF");
    form->filemenuMusicaoff.trigger();  // greyed: nothing happens
    EXPECT_EQ(music.calls, QStringList{"MidiStop"});
    form->Timer2.elapse();
    EXPECT_EQ(music.calls, QStringList{"MidiStop"}) << "no restart while the music is off";

    form->filemenuMusicaon.trigger();
    ExpectState(*form, kMusicOn, "after Musica ON");
    EXPECT_EQ(music.calls, (QStringList{"MidiStop", "MidiPlay"}));
    EXPECT_TRUE(cues.played.empty());
}

// Two ticks show that the timer keeps working after the first. Each tick stops before it plays.
TEST_F(Form1Test, RestartTimerStopsThenPlays) {
    music.calls.clear();
    form->Timer2.elapse();
    form->Timer2.elapse();
    EXPECT_EQ(music.calls, (QStringList{"MidiStop", "MidiPlay", "MidiStop", "MidiPlay"}));
}

// The text also becomes the suffix of the test's name, so it may hold letters, digits and
// underscores but no spaces.
struct Leaving {
    const char* how;
    std::function<void(Form1&)> leave;
};

class Form1LeavingTest : public Form1Test, public ::testing::WithParamInterface<Leaving> {};

TEST_P(Form1LeavingTest, PlaysTheCueStopsTheMusicAndShowsTheCredits) {
    const Leaving& row = GetParam();
    cues.played.clear();
    music.calls.clear();
    row.leave(*form);
    EXPECT_EQ(CueNames(), std::vector<std::string>{"click.wav"}) << row.how;
    // The check above compares bare file names; this one makes sure the path was built from the
    // game folder.
    EXPECT_EQ(cues.played.front(), "/game/click.wav") << row.how;
    EXPECT_EQ(music.calls, QStringList{"MidiStop"}) << row.how;
    EXPECT_FALSE(form->Timer2.isEnabled()) << row.how;
    EXPECT_FALSE(form->Command1.isEnabled()) << row.how;
    EXPECT_FALSE(form->Cmdstart.isEnabled()) << row.how;
    EXPECT_FALSE(form->Command2.isEnabled()) << row.how;
    EXPECT_EQ(creditsShown, 1) << row.how;
    // Neither constant fits: the items still show the music as on, while Timer2 has stopped.
    ExpectState(*form, {false, true, true, false, false}, "menu items untouched");
}

INSTANTIATE_TEST_SUITE_P(ByButtonOrMenu, Form1LeavingTest,
                         ::testing::Values(Leaving{"Command1", [](Form1& f) { f.Command1.click(); }},
                                           Leaving{"Esci", [](Form1& f) { f.filemenuesci.trigger(); }}),
                         [](const ::testing::TestParamInfo<Leaving>& param) {
                             return std::string(param.param.how);
                         });

TEST_F(Form1Test, AboutItemShowsTheAboutWindow) {
    form->filemenuAbout.trigger();
    EXPECT_EQ(aboutShown, 1);
}

TEST_F(Form1Test, MenuButtonPopsUpTheMenu) {
    form->Command2.click();
    // The click has returned with the menu still open, so popping it up does not block. It is
    // hidden afterwards so that no open popup is left behind.
    EXPECT_TRUE(form->Filemenu.menu().isVisible());
    form->Filemenu.menu().hide();
}

TEST_F(Form1Test, OptionsSetTheLevel) {
    const struct {
        controls::OptionButton* option;
        // Facile is already selected at load, so the rows start with another option and every
        // click is a real change. Difficile comes back last to show that an option can be chosen
        // again. The levels are 1, 2 and 4, with no 3.
        std::int16_t level;
    } rows[] = {{&form->Op3, 4}, {&form->Opt2, 2}, {&form->Opt1, 1}, {&form->Op3, 4}};
    for (const auto& row : rows) {
        QTest::mouseClick(row.option, Qt::LeftButton);
        EXPECT_EQ(form->level(), row.level) << row.option->text().toStdString();
        EXPECT_TRUE(row.option->isChecked());
    }
}

}  // namespace
}  // namespace windows
