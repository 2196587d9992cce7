/*
 * Drives the main window by keyboard and checks that keys do what the matching buttons, options
 * and menu items do, and nothing while those are disabled. Tests that need a running game put
 * their checks in RunFirstTurn, which runs them inside the first wait for the player and then
 * plays the game out. Many tests call SetUp again for each table row to get a fresh window, while
 * the recorders and counters of the fixture carry over, so a row clears what it is about to check.
 * Digit keys count columns from the left and the board counts them from the right, so key k stands
 * for column 9 - k.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include "form1_fixture.h"

namespace windows {
namespace {

// Sends the key to the window itself and not to the focused control. Tests about focus call
// keyClick on the focus widget instead.
void Press(QWidget& window, QKeyCombination key) {
    QTest::keyClick(&window, key.key(), key.keyboardModifiers());
}

// Ends each waiting phase after the first with a click on the first column with room.
class Form1KeysTest : public Form1Test {
  protected:
    void RunFirstTurn(const std::function<void()>& firstTurn, const engine::Board* prepared = nullptr) {
        RunGame(
            [&](int turn) {
                if (turn == 0) {
                    firstTurn();
                    // A running Timer1 means that `firstTurn` has made a move: the tick ends the
                    // pause and with it the wait. Otherwise nothing was dropped, and the click
                    // below must end the wait.
                    if (form->Timer1.isEnabled()) {
                        form->Timer1.elapse();
                        return;
                    }
                }
                ClickColumn(FirstEnabledColumn());
            },
            prepared);
    }

    // Row 1 is enough here, since a piece dropped in an empty column lands there. On kColumn2Full
    // the bottom piece is the computer's, so the count starts from 0.
    [[nodiscard]] int RedPiecesInRow1() const {
        int pieces = 0;
        for (int column = 1; column <= 8; ++column) {
            pieces += form->board().cell(column, 1) == engine::kPlayer ? 1 : 0;
        }
        return pieces;
    }
};

TEST_F(Form1KeysTest, DigitKeysPressTheColumnArrowsFromLeftToRight) {
    for (int key = 1; key <= 8; ++key) {
        // A fresh window for each key, so that its piece is the first on the board.
        SetUp();
        // Key 1 is the leftmost arrow, column 8; key 8 is the rightmost, column 1.
        const int column = 9 - key;
        RunFirstTurn([&] {
            // Removes the cues of the game's start, and those of earlier keys, which SetUp keeps.
            cues.played.clear();
            Press(*form, QKeyCombination(static_cast<Qt::Key>(Qt::Key_0 + key)));
            EXPECT_EQ(form->board().cell(column, 1), engine::kPlayer) << "key " << key;
            EXPECT_EQ(RedPiecesInRow1(), 1) << "key " << key;
            EXPECT_EQ(CueNames(), std::vector<std::string>{"pink.wav"}) << "key " << key;
            EXPECT_EQ(form->comment.text(), "Il Computer Pensa..!") << "key " << key;
            EXPECT_EQ(form->mousePointer(), controls::MousePointer::Hourglass) << "key " << key;
        });
    }
}

TEST_F(Form1KeysTest, KeysReachTheHandlersOfTheirControls) {
    // `before` brings the window into the state the key needs and `done` reads the outcome. Both
    // capture `this` and look up `form` when called, because SetUp replaces the window for each
    // row.
    const struct {
        const char* what;
        QKeyCombination key;
        std::function<void()> before;
        std::function<bool()> done;
    } rows[] = {
        {"Ctrl+N starts a game", QKeyCombination(Qt::ControlModifier, Qt::Key_N), [] {},
         [this] { return form->Timer4.isEnabled() && CueNames().front() == "click.wav"; }},
        {"F2 starts a game", QKeyCombination(Qt::Key_F2), [] {}, [this] { return form->Timer4.isEnabled(); }},
        {"Ctrl+Q leaves", QKeyCombination(Qt::ControlModifier, Qt::Key_Q), [] {},
         [this] {
             // creditsShown is not reset between rows; it is 1 here because this is the only row
             // that leaves.
             return creditsShown == 1 && !form->Command1.isEnabled() && music.calls.back() == "MidiStop";
         }},
        {"F6 selects Medio", QKeyCombination(Qt::Key_F6), [] {},
         [this] { return form->level() == 2 && form->Opt2.isChecked(); }},
        {"F7 selects Difficile", QKeyCombination(Qt::Key_F7), [] {},
         [this] { return form->level() == 4 && form->Op3.isChecked(); }},
        {"F5 selects Facile", QKeyCombination(Qt::Key_F5), [this] { form->Op3.click(); },
         [this] { return form->level() == 1 && form->Opt1.isChecked(); }},
        {"M turns the music off", QKeyCombination(Qt::Key_M), [] {},
         [this] { return music.calls.back() == "MidiStop" && !form->Timer2.isEnabled(); }},
        {"M turns it on again", QKeyCombination(Qt::Key_M), [this] { form->filemenuMusicaoff.trigger(); },
         [this] {
             return music.calls.back() == "MidiPlay" && form->Timer2.isEnabled() &&
                    controls::PopupMenu::isChecked(form->filemenuMusicaon);
         }},
    };
    for (const auto& row : rows) {
        SetUp();
        row.before();
        // Cleared after `before`, so that the first cue seen by `done` comes from the key.
        cues.played.clear();
        // A key that starts a game returns only when that game is over, so the player's clicks
        // must be arranged before the press. RunGame does not fit, as it fails when no wait occurs
        // and most rows start no game.
        const auto connection = QObject::connect(form.get(), &Form1::waitingForPlayer, form.get(), [&] {
            // Queued, so that the click arrives once the wait is dispatching events and not while
            // the signal is still being emitted.
            QMetaObject::invokeMethod(
                form.get(), [&] { ClickColumn(FirstEnabledColumn()); }, Qt::QueuedConnection);
        });
        Press(*form, row.key);
        QObject::disconnect(connection);
        EXPECT_TRUE(row.done()) << row.what;
    }
}

TEST_F(Form1KeysTest, F10AndTheMenuKeyOpenTheMenuAtItsButton) {
    for (const Qt::Key key : {Qt::Key_F10, Qt::Key_Menu}) {
        SetUp();
        Press(*form, QKeyCombination(key));
        // The menu belongs to the current window, so the reference is taken anew after each SetUp.
        QMenu& menu = form->Filemenu.menu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 2000)) << key;
        // Below the button; the menu may shift left to stay on the screen.
        const QPoint below = form->Command2.mapToGlobal(QPoint(0, form->Command2.height()));
        // The height is exact, while the horizontal checks only ask that the menu's span covers
        // the button's left edge.
        EXPECT_EQ(menu.y(), below.y()) << key;
        EXPECT_LE(menu.x(), below.x()) << key;
        EXPECT_GT(menu.geometry().right(), below.x()) << key;
        menu.hide();
    }
}

TEST_F(Form1KeysTest, ADisabledControlIgnoresItsKey) {
    // Each row makes the control disabled, presses its key and checks that nothing happened.
    const struct {
        const char* what;
        QKeyCombination key;
        std::function<void()> check;
    } idle[] = {
        {"an arrow outside a game", QKeyCombination(Qt::Key_1), [this] { EXPECT_EQ(RedPiecesInRow1(), 0); }},
        {"Return with no highlight", QKeyCombination(Qt::Key_Return),
         [this] { EXPECT_EQ(RedPiecesInRow1(), 0); }},
    };
    // An ignored key must leave no piece and also no cue, since a working button would be heard.
    for (const auto& row : idle) {
        SetUp();
        cues.played.clear();
        Press(*form, row.key);
        row.check();
        EXPECT_TRUE(cues.played.empty()) << row.what;
    }

    // Inside a game: new game while one runs, an arrow during the pause after the player's move.
    SetUp();
    RunFirstTurn([&] {
        cues.played.clear();
        Press(*form, QKeyCombination(Qt::ControlModifier, Qt::Key_N));
        Press(*form, QKeyCombination(Qt::Key_F2));
        // Checked before the arrows are pressed, because the accepted one plays a cue of its own.
        EXPECT_TRUE(cues.played.empty()) << "new game during a game";
        // Key 8 is column 1 and is accepted, which starts the pause. Key 7, column 2, then comes
        // too early and must drop nothing.
        Press(*form, QKeyCombination(Qt::Key_8));
        Press(*form, QKeyCombination(Qt::Key_7));
        EXPECT_EQ(RedPiecesInRow1(), 1) << "the arrows are off until the computer has moved";
        EXPECT_EQ(form->board().cell(1, 1), engine::kPlayer);
    });

    // A full column's arrow.
    SetUp();
    const engine::Board full = Parse(kColumn2Full);
    RunFirstTurn(
        [&] {
            // The board is compared as a whole, since a full column has no room in row 1 for
            // RedPiecesInRow1 to notice.
            const engine::Board before = form->board();
            Press(*form, QKeyCombination(Qt::Key_7));
            EXPECT_EQ(form->board(), before) << "column 2 is full";
        },
        &full);

    // After leaving: the exit, new-game and menu buttons are off, and with them their keys.
    SetUp();
    form->Command1.click();
    // Leaving stops the music and so adds a call itself; the copy is taken afterwards to show that
    // M adds none.
    const QStringList musicCalls = music.calls;
    cues.played.clear();
    for (const auto key : {QKeyCombination(Qt::ControlModifier, Qt::Key_Q), QKeyCombination(Qt::Key_F2),
                           QKeyCombination(Qt::Key_F10), QKeyCombination(Qt::Key_M)}) {
        Press(*form, key);
    }
    // Each key has its own trace below: a second credits window for Ctrl+Q, a game's Timer4 for
    // F2, an open menu for F10 and a music call for M.
    EXPECT_EQ(creditsShown, 1);
    EXPECT_TRUE(cues.played.empty());
    EXPECT_EQ(music.calls, musicCalls);
    EXPECT_FALSE(form->Filemenu.menu().isVisible());
    EXPECT_FALSE(form->Timer4.isEnabled());
}

TEST_F(Form1KeysTest, LeftAndRightMoveTheHighlightOverTheEnabledArrows) {
    const engine::Board full = Parse(kColumn2Full);
    RunFirstTurn(
        [&] {
            // From the left: columns 8, 7, ... 3, then 1, skipping full column 2.
            const struct {
                // With no highlight yet, the first Right enters at the leftmost arrow. The
                // highlight stops at both ends without wrapping: Left at column 8 and Right at
                // column 1 stay put. The last step goes from 1 back to 3, over the full column
                // again.
                Qt::Key key;
                int column;
            } steps[] = {{Qt::Key_Right, 8}, {Qt::Key_Left, 8},  {Qt::Key_Right, 7}, {Qt::Key_Right, 6},
                         {Qt::Key_Right, 5}, {Qt::Key_Right, 4}, {Qt::Key_Right, 3}, {Qt::Key_Right, 1},
                         {Qt::Key_Right, 1}, {Qt::Key_Left, 3}};
            for (const auto& step : steps) {
                Press(*form, QKeyCombination(step.key));
                ASSERT_NE(form->highlightedColumn(), nullptr);
                EXPECT_EQ(form->highlightedColumn(), &form->Com[static_cast<std::size_t>(step.column - 1)])
                    << "expected column " << step.column;
                EXPECT_TRUE(form->Com[static_cast<std::size_t>(step.column - 1)].isHighlighted());
            }
            // The loop above looks only at the arrow just reached, so the sum is what shows that
            // the earlier ones lost their highlight.
            int highlighted = 0;
            for (const auto& button : form->Com) {
                highlighted += button.isHighlighted() ? 1 : 0;
            }
            EXPECT_EQ(highlighted, 1);
            EXPECT_EQ(RedPiecesInRow1(), 0) << "moving presses nothing";
        },
        &full);
}

TEST_F(Form1KeysTest, ReturnSpaceAndDownPressTheHighlightedArrow) {
    // Enter is sent with the keypad modifier, as the numeric keypad does, and must act like
    // Return.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } rows[] = {{Qt::Key_Return, Qt::NoModifier},
                {Qt::Key_Enter, Qt::KeypadModifier},
                {Qt::Key_Space, Qt::NoModifier},
                {Qt::Key_Down, Qt::NoModifier}};
    for (const auto& row : rows) {
        SetUp();
        RunFirstTurn([&] {
            // Starting from the right: column 1, then column 2.
            Press(*form, QKeyCombination(Qt::Key_Left));
            Press(*form, QKeyCombination(Qt::Key_Left));
            QTest::keyClick(form.get(), row.key, row.modifiers);
            // Column 2 and not the first enabled one, so a key that ignored the highlight and took
            // column 1 would be noticed.
            EXPECT_EQ(form->board().cell(2, 1), engine::kPlayer) << row.key;
            EXPECT_EQ(RedPiecesInRow1(), 1) << row.key;
            EXPECT_EQ(form->comment.text(), "Il Computer Pensa..!") << row.key;
        });
    }
}

TEST_F(Form1KeysTest, TabGoesThroughTheControlsInOrderAndTheRingFollows) {
    // Outside a game the arrows are disabled and Tab passes them by; the new-game button has the
    // focus from the start.
    EXPECT_EQ(form->focusWidget(), &form->Cmdstart);
    // Six steps lead from Cmdstart through the other controls and back to it, which also covers
    // the wrap at the end.
    const std::vector<QWidget*> idle{&form->Opt1,     &form->Opt2,     &form->Op3,
                                     &form->Command2, &form->Command1, &form->Cmdstart};
    for (QWidget* expected : idle) {
        // Sent to the focused control each time, since Tab moves on from there.
        QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(form->focusWidget(), expected) << expected->accessibleName().toStdString() << " not "
                                                 << form->focusWidget()->metaObject()->className() << " "
                                                 << form->focusWidget()->accessibleName().toStdString();
    }
    QTest::keyClick(form->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(form->focusWidget(), &form->Command1);

    RunFirstTurn([&] {
        // Left to right, as the keys 1 to 8: Com(7) first.
        form->Command1.setFocus();
        QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
        // Outside a game the same step from Command1 leads to Cmdstart, so the arrows lie between
        // these two in the order.
        EXPECT_EQ(form->focusWidget(), &form->Com[7]);
        QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(form->focusWidget(), &form->Com[6]);
        EXPECT_EQ(form->highlightedColumn(), &form->Com[6]) << "the ring follows the focus";
        // And the focus follows the ring.
        QTest::keyClick(form->focusWidget(), Qt::Key_Right);
        EXPECT_EQ(form->focusWidget(), &form->Com[5]);
        QTest::keyClick(form->focusWidget(), Qt::Key_Return);
        // Com(5) is column 6: two Tabs and one Right went through columns 8, 7 and 6.
        EXPECT_EQ(form->board().cell(6, 1), engine::kPlayer);
        EXPECT_EQ(form->focusWidget(), &form->Com[5]) << "a control disabled with the focus keeps it";
    });
}

TEST_F(Form1KeysTest, KeysReachTheWindowWhicheverControlHasTheFocus) {
    // A focused option would take the arrow keys for itself and change the difficulty; a focused
    // button would take Space. Here Space and Return press the focused control, as a click does,
    // and every other key does what it does in the window.
    const std::vector<std::function<QWidget*()>> controls{[this] { return &form->Opt2; },
                                                          [this] { return &form->Command1; },
                                                          [this] { return &form->Cmdstart; }};
    for (const auto& control : controls) {
        SetUp();
        QWidget* focused = control();
        // Focused before the game starts, because Cmdstart is disabled during it and a disabled
        // widget does not accept setFocus. The call inside the turn restores the focus of the
        // other two should the start have moved it.
        focused->setFocus();
        RunFirstTurn([&] {
            focused->setFocus();
            QTest::keyClick(focused, Qt::Key_Left);
            EXPECT_EQ(form->highlightedColumn(), &form->Com[0]) << focused->accessibleName().toStdString();
            // The level is still 1, so Left has moved the highlight and not the choice among the
            // options.
            EXPECT_EQ(form->level(), 1) << focused->accessibleName().toStdString();
            // The focus has followed the highlight to an arrow by now, so the key goes to
            // whichever control holds it. Key 2 is column 7.
            QTest::keyClick(form->focusWidget(), Qt::Key_2);
            EXPECT_EQ(form->board().cell(7, 1), engine::kPlayer) << focused->accessibleName().toStdString();
        });
    }
    SetUp();
    form->Opt2.setFocus();
    // Outside a game no arrow is highlighted, and Space selects the focused option.
    QTest::keyClick(&form->Opt2, Qt::Key_Space);
    EXPECT_EQ(form->level(), 2);
    // A mouse click leaves the focus where it was.
    QTest::mouseClick(&form->Op3, Qt::LeftButton);
    EXPECT_EQ(form->level(), 4);
    // Op3 was selected by the mouse, yet the keyboard user's place stays at Opt2.
    EXPECT_EQ(form->focusWidget(), &form->Opt2) << form->focusWidget()->accessibleName().toStdString();
}

TEST_F(Form1KeysTest, TheMenuOpenedByKeysHasItsFirstItemSelected) {
    QTest::keyClick(form.get(), Qt::Key_F10);
    // No further SetUp follows in this test, so the reference stays valid for the game below.
    QMenu& menu = form->Filemenu.menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 2000));
    EXPECT_EQ(menu.activeAction(), &form->filemenuNuova);
    menu.hide();
    // During a game "Nuova" cannot be chosen: the music item comes first.
    RunFirstTurn([&] {
        QTest::keyClick(form.get(), Qt::Key_F10);
        // Unlike ASSERT, a failed EXPECT does not leave the lambda, so the menu is still hidden
        // before the game goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 2000));
        EXPECT_EQ(menu.activeAction(), &form->filemenuMusicaoff);
        menu.hide();
    });
}

}  // namespace
}  // namespace windows
