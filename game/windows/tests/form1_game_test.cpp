/*
 * Plays whole games on the main window and checks the board, banner, messages, sounds, counters
 * and buttons along the way. RunGame, RunGameStartedBy and PlayGame return only once the game has
 * ended, so anything to be seen in mid-game is checked in the turn callback, which runs inside the
 * wait for the player and must end that wait. A turn does so with a click and then a tick of
 * Timer1, through ClickColumn or by hand when the pause between the two is under test. The result
 * is counted later, when the test ticks Timer4. Prepared boards bring a win, a loss or a draw
 * within one click.
 */
#include <gtest/gtest-spi.h>

#include "evaluation.h"
#include "form1_fixture.h"
#include "sound/system_sound_cue.h"

namespace windows {
namespace {

// Boards as text: row 1 (bottom) first, column 1 (rightmost on screen) first within a row.
constexpr const char* kPlayerWinsInColumn4 = "111000002220000000000000000000000000000000000000";
// Row 1 has computer pieces in columns 4 to 6 and gaps at 3 and 7, so once the player has moved in
// column 8 either gap completes four in a row.
constexpr const char* kComputerThreatensRowOne = "110222000000000000000000000000000000000000000000";
// Full but for the top of column 1, where the player's piece makes a draw.
constexpr const char* kDrawOnColumn1 = "111212221112122222212111222121111112122201121222";
// Won by the player along row 1 before the game starts.
constexpr const char* kPlayerHasWon = "111100002220000000000000000000000000000000000000";

// The column (1..8) where `after` holds a computer piece that `before` does not; 0 when none.
int ComputerColumn(const engine::Board& before, const engine::Board& after) {
    for (int column = 1; column <= 8; ++column) {
        for (int row = 1; row <= 6; ++row) {
            // The player's new pieces are passed over. The first match by column wins, so the
            // answer is exact only for boards one computer move apart.
            if (before.cell(column, row) != after.cell(column, row) &&
                after.cell(column, row) == engine::kComputer) {
                return column;
            }
        }
    }
    return 0;
}

TEST_F(Form1Test, NewGameClearsTheBoardShowsTheBannerAndWaitsForThePlayer) {
    // The painted board has a piece at column 1, row 1, so the black cell and the empty board
    // below prove a clearing and not just the state after loading.
    form->PaintBoard(Parse(kPlayerWinsInColumn4));
    RunGame([&](int turn) {
        if (turn == 0) {
            EXPECT_EQ(CueNames(), (std::vector<std::string>{"click.wav", "Inpartita.wav"}));
            EXPECT_EQ(form->board(), engine::Board{});
            EXPECT_EQ(form->grid[0]->fillColor(), QColor(Qt::black));
            EXPECT_TRUE(form->Lblpartita.isVisible());
            EXPECT_EQ(form->Lblpartita.caption(), "SEI PRONTO ?");
            EXPECT_TRUE(form->Tmrint.isEnabled());
            EXPECT_TRUE(form->Timer3.isEnabled());
            EXPECT_FALSE(form->Cmdstart.isEnabled());
            EXPECT_FALSE(form->filemenuNuova.isEnabled());
            EXPECT_EQ(EnabledColumns().size(), 8);
            EXPECT_EQ(form->comment.text(), "Clicca Sulle Freccie");
            EXPECT_EQ(form->mousePointer(), controls::MousePointer::Default);
        }
        // Turn 0 needs this click too: without it the wait would not end and RunGame would not
        // return.
        ClickColumn(FirstEnabledColumn());
    });
}

TEST_F(Form1Test, PlayersClickDropsRedShowsTheHourglassAndTheComputerAnswers) {
    RunGame([&](int turn) {
        if (turn == 0) {
            cues.played.clear();
            // Clicked directly, because ClickColumn ticks Timer1 at once and would leave no pause
            // in which to see the hourglass and the disabled buttons.
            form->Com[0].click();
            EXPECT_EQ(CueNames(), std::vector<std::string>{"pink.wav"});
            EXPECT_EQ(form->board().cell(1, 1), engine::kPlayer) << "Com(0) is column 1";
            EXPECT_EQ(form->grid[0]->fillColor(), QColor(0xFF, 0x00, 0x00));
            EXPECT_EQ(form->comment.text(), "Il Computer Pensa..!");
            EXPECT_TRUE(EnabledColumns().isEmpty());
            EXPECT_EQ(form->mousePointer(), controls::MousePointer::Hourglass);
            EXPECT_TRUE(form->Timer1.isEnabled());
            form->Timer1.elapse();
            EXPECT_EQ(form->mousePointer(), controls::MousePointer::Default);
            EXPECT_FALSE(form->Timer1.isEnabled());
            // The tick has already ended this wait, so the click below must not run.
            return;
        }
        if (turn == 1) {
            EXPECT_EQ(form->board().cell(4, 1), engine::kComputer) << "Facile answers column 1 with column 4";
            EXPECT_EQ(form->grid[3]->fillColor(), QColor(0xFF, 0xFF, 0x00));
            // The message line shows the next prompt by now. The computer's column survives only
            // in the recorded changes, as the last but one.
            EXPECT_EQ(messages.mid(messages.size() - 2), (QStringList{"Colonna 4", "Clicca Sulle Freccie"}));
        }
        ClickColumn(FirstEnabledColumn());
    });
}

// One prepared game. `click` is the player's column (1..8), `wins` and `losses` are the counters
// after Timer4's tick, and `computerMovedLast` tells whether the computer's answer, and not the
// click, ended the game.
struct GameEnd {
    const char* name;
    const char* board;
    int click;
    const char* banner;
    const char* cue;
    int wins, losses;
    bool computerMovedLast;
};

class Form1GameEndTest : public Form1Test, public ::testing::WithParamInterface<GameEnd> {};

TEST_P(Form1GameEndTest, EndsWithItsBannerCueMessageAndCounter) {
    const GameEnd& row = GetParam();
    const engine::Board start = Parse(row.board);
    // The click is replayed on a copy, since PlayGame gives no view of the board between the click
    // and the computer's answer, and ComputerColumn compares against that board.
    engine::Board afterClick = start;
    static_cast<void>(engine::DropPiece(afterClick, static_cast<std::int16_t>(row.click), engine::kPlayer));
    PlayGame({row.click}, &start);

    EXPECT_EQ(form->Lblpartita.caption(), row.banner) << row.name;
    EXPECT_TRUE(form->Lblpartita.isVisible()) << row.name;
    EXPECT_EQ(CueNames().back(), row.cue) << row.name;
    // When the click ends the game the computer does not answer, so the message set by the click
    // stays. In the loss row column 3 or 7 would win, so the expected column is read off the board
    // and not fixed in the table.
    const QString expectedMessage =
        row.computerMovedLast ? QStringLiteral("Colonna %1").arg(ComputerColumn(afterClick, form->board()))
                              : QStringLiteral("Il Computer Pensa..!");
    EXPECT_EQ(form->comment.text(), expectedMessage) << row.name;
    EXPECT_NE(engine::BoardOutcome(form->board()), engine::Outcome::PlayOn) << row.name;
    EXPECT_FALSE(form->Cmdstart.isEnabled()) << row.name;
    EXPECT_FALSE(form->filemenuNuova.isEnabled()) << row.name;
    EXPECT_TRUE(EnabledColumns().isEmpty()) << row.name;
    EXPECT_TRUE(form->Timer4.isEnabled()) << row.name;
    // Even a won game is not counted yet: the counters wait for Timer4.
    EXPECT_EQ(form->Lblvinte.caption(), "0") << row.name;

    // The opening banner timer may hide the result; the bookkeeping reads the caption anyway.
    form->Timer3.elapse();
    EXPECT_FALSE(form->Lblpartita.isVisible()) << row.name;
    // This tick reads the result from the banner, counts it, hides the banner, allows a new game
    // and stops its own timer. The column buttons stay off until a game runs.
    form->Timer4.elapse();
    EXPECT_EQ(form->Lblvinte.caption(), QString::number(row.wins)) << row.name;
    EXPECT_EQ(form->Lblperse.caption(), QString::number(row.losses)) << row.name;
    EXPECT_EQ(form->comment.text(), "Clicca su Nuova") << row.name;
    EXPECT_TRUE(form->Cmdstart.isEnabled()) << row.name;
    EXPECT_TRUE(form->filemenuNuova.isEnabled()) << row.name;
    EXPECT_FALSE(form->Lblpartita.isVisible()) << row.name;
    EXPECT_FALSE(form->Timer4.isEnabled()) << row.name;
    EXPECT_TRUE(EnabledColumns().isEmpty()) << row.name;
}

// In "win" the click adds column 4 to columns 1 to 3 of row 1. A draw moves neither counter but
// shares the loss cue. The lambda makes `name` part of the test's name, so names must be unique
// and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Games, Form1GameEndTest,
    ::testing::Values(GameEnd{"win", kPlayerWinsInColumn4, 4, "HAI VINTO", "Vinto.wav", 1, 0, false},
                      GameEnd{"loss", kComputerThreatensRowOne, 8, "HAI PERSO", "Perso.wav", 0, 1, true},
                      GameEnd{"draw", kDrawOnColumn1, 1, "PARTITA PARI", "Perso.wav", 0, 0, false}),
    [](const ::testing::TestParamInfo<GameEnd>& param) { return std::string(param.param.name); });

TEST_F(Form1Test, CountersAddUpOverGames) {
    const engine::Board start = Parse(kPlayerWinsInColumn4);
    for (int game = 1; game <= 3; ++game) {
        PlayGame({4}, &start);
        // Each game's win is counted only by this tick; the captions then read 1, 2 and 3 as the
        // same window goes on.
        form->Timer4.elapse();
        EXPECT_EQ(form->Lblvinte.caption(), QString::number(game));
    }
    EXPECT_EQ(form->Lblperse.caption(), "0");
}

TEST_F(Form1Test, NuovaRunsANewGameLikeTheButton) {
    form->Timer4.elapse();
    RunGame([&](int turn) {
        if (turn == 0) {
            EXPECT_FALSE(form->filemenuNuova.isEnabled());
            EXPECT_EQ(form->Lblpartita.caption(), "SEI PRONTO ?");
        }
        ClickColumn(FirstEnabledColumn());
    });
    EXPECT_TRUE(std::find(CueNames().begin(), CueNames().end(), "Inpartita.wav") != CueNames().end());
    // A second game from the menu after the bookkeeping.
    form->Timer4.elapse();
    // RunGame can only click the button or load a board, so the menu's start is passed in. A
    // disabled action ignores trigger(), which is why the tick above has to come first; a game
    // that did not start would fail the check on waits.
    RunGameStartedBy([&] { form->filemenuNuova.trigger(); }, [&](int) { ClickColumn(FirstEnabledColumn()); });
    EXPECT_TRUE(form->Timer4.isEnabled()) << "the menu's game ran to its end";
}

TEST_F(Form1Test, AClickOnADisabledColumnFailsAndTheGameRunsOutInsteadOfWaiting) {
    const engine::Board start = Parse(kColumn2Full);
    // The macro catches the failure before it reaches the test's result, so HasFailure() stays
    // false. It is therefore ClickColumn itself that ends turn 0's wait, and later turns play on
    // with the first enabled column. Exactly one failure may occur in the statement.
    EXPECT_NONFATAL_FAILURE(PlayGame({2}, &start), "column 2's button is disabled");
    EXPECT_TRUE(form->Timer4.isEnabled()) << "the game ran to its end";
}

TEST_F(Form1Test, AGameThatNeverWaitsForThePlayerFailsTheTest) {
    const engine::Board won = Parse(kPlayerHasWon);
    // The board already has four in row 1, so the game ends before any wait. The empty turn is
    // possible only for that reason, as it would not end one.
    EXPECT_NONFATAL_FAILURE(RunGame([](int) {}, &won), "the game never waited for the player");
}

TEST_F(Form1Test, FullColumnKeepsItsButtonDisabled) {
    const engine::Board start = Parse(kColumn2Full);
    int waits = 0;
    RunGame(
        [&](int turn) {
            ++waits;
            EXPECT_FALSE(form->Com[1].isEnabled()) << "turn " << turn;
            if (turn == 0) {
                // The third tick is the one that ends the countdown and deals with the column
                // buttons, so all three are needed before the check.
                form->Tmrint.elapse();
                form->Tmrint.elapse();
                form->Tmrint.elapse();
                EXPECT_FALSE(form->Com[1].isEnabled()) << "the countdown leaves it disabled";
            }
            ClickColumn(FirstEnabledColumn());
        },
        &start);
    // More than one wait means that the button was also checked after a computer move, when the
    // columns are enabled anew.
    EXPECT_GT(waits, 1);
}

TEST_F(Form1Test, CountdownTicksToViaAndTheBannerHides) {
    RunGame([&](int turn) {
        if (turn == 0) {
            form->Tmrint.elapse();
            EXPECT_EQ(form->Label2.caption(), "1");
            form->Tmrint.elapse();
            EXPECT_EQ(form->Label2.caption(), "2");
            EXPECT_EQ(form->Lblpartita.caption(), "SEI PRONTO ?");
            // The third tick changes the caption, sets the count back to 0 and stops Tmrint.
            // Hiding the banner is left to Timer3, so the two timers are ticked separately.
            form->Tmrint.elapse();
            EXPECT_EQ(form->Lblpartita.caption(), "VIA!!");
            EXPECT_EQ(form->Label2.caption(), "0");
            EXPECT_FALSE(form->Tmrint.isEnabled());
            EXPECT_EQ(EnabledColumns().size(), 8);
            EXPECT_TRUE(form->Lblpartita.isVisible());
            form->Timer3.elapse();
            EXPECT_FALSE(form->Lblpartita.isVisible());
            EXPECT_FALSE(form->Timer3.isEnabled());
        }
        ClickColumn(FirstEnabledColumn());
    });
}

// Without the mend, the countdown's third tick re-enabled every column button during the pause
// after the player's click, and a second click dropped a second red piece.
TEST_F(Form1Test, CountdownDoesNotReEnableColumnsDuringThePauseAfterAClick) {
    RunGame([&](int turn) {
        if (turn == 0) {
            form->Com[2].click();
            form->Tmrint.elapse();
            form->Tmrint.elapse();
            form->Tmrint.elapse();
            EXPECT_EQ(form->Lblpartita.caption(), "VIA!!");
            EXPECT_TRUE(EnabledColumns().isEmpty());
            form->Com[3].click();  // disabled: ignored
            form->Timer1.elapse();
            return;
        }
        if (turn == 1) {
            // A second red piece would have come from column 4, which was empty, and would lie in
            // row 1 beside the one in column 3. Counting that row is enough to find it.
            int red = 0;
            for (int column = 1; column <= 8; ++column) {
                red += form->board().cell(column, 1) == engine::kPlayer ? 1 : 0;
            }
            EXPECT_EQ(red, 1);
        }
        ClickColumn(FirstEnabledColumn());
    });
}

TEST_F(Form1Test, LoadTickDuringTheFirstWaitLetsTheComputerMoveFirst) {
    // SetUp has already run the load's tick, so the timer is switched on again to bring that
    // moment back.
    form->Timer1.setEnabled(true);  // as within 500 ms of the load
    RunGame([&](int turn) {
        if (turn == 0) {
            // No column was clicked, so the tick ends the wait with no red piece on the board and
            // the turn passes to the computer.
            form->Timer1.elapse();
            return;
        }
        if (turn == 1) {
            int pieces = 0;
            for (int column = 1; column <= 8; ++column) {
                pieces += form->board().cell(column, 1) != engine::kEmpty ? 1 : 0;
                EXPECT_NE(form->board().cell(column, 1), engine::kPlayer);
            }
            // The first piece on an empty board lands in row 1, so one piece there that is not the
            // player's is the computer's opening move.
            EXPECT_EQ(pieces, 1);
        }
        ClickColumn(FirstEnabledColumn());
    });
}

// The fixture's search service records the limit of each search. Choosing Difficile sets level 4,
// and the level falls to 3 after the first search although the option stays checked.
TEST_F(Form1Test, DifficileSearchesFourMovesThenThreeWhileSelected) {
    QTest::mouseClick(&form->Op3, Qt::LeftButton);
    ASSERT_EQ(form->level(), 4);
    PlayGame({});
    // With fewer than two entries the check of the later limits would pass on an empty range.
    ASSERT_GE(searchLimits.size(), 2U);
    EXPECT_EQ(searchLimits.front(), 4);
    EXPECT_TRUE(
        std::all_of(searchLimits.begin() + 1, searchLimits.end(), [](auto limit) { return limit == 3; }));
    EXPECT_EQ(form->level(), 3);
    EXPECT_TRUE(form->Op3.isChecked());

    form->Timer4.elapse();
    searchLimits.clear();
    // Difficile is not chosen again, so the level is still 3 and this game has no search at 4.
    PlayGame({});
    ASSERT_FALSE(searchLimits.empty());
    EXPECT_TRUE(std::all_of(searchLimits.begin(), searchLimits.end(), [](auto limit) { return limit == 3; }));
}

TEST_F(Form1Test, OptionChosenDuringAGameAppliesFromTheNextComputerMove) {
    PlayGame({});
    form->Timer4.elapse();
    searchLimits.clear();
    RunGame([&](int turn) {
        if (turn == 1) {
            // Chosen before this turn's click, so the answer to that click is the first search
            // with limit 2; the answer to turn 0 has already used 1.
            form->Opt2.select();
        }
        ClickColumn(FirstEnabledColumn());
    });
    ASSERT_GE(searchLimits.size(), 2U);
    EXPECT_EQ(searchLimits[0], 1);
    EXPECT_EQ(searchLimits[1], 2);
}

TEST_F(Form1Test, LeavingDuringTheWaitKeepsTheColumnButtonsAsTheyAre) {
    RunGame([&](int turn) {
        if (turn == 0) {
            // Leaving opens the credits but does not end the wait, so the click below is still
            // needed to finish the game.
            form->Command1.click();
            EXPECT_EQ(creditsShown, 1);
            EXPECT_EQ(EnabledColumns().size(), 8);
            EXPECT_EQ(form->comment.text(), "Clicca Sulle Freccie");
        }
        ClickColumn(FirstEnabledColumn());
    });
}

// The real cue player with no wave files beside the program: the game goes on unchanged.
class Form1WithoutWavesTest : public Form1Test {
  protected:
    // SetUp calls these two hooks while it builds the window's services, after construction, so
    // the overrides take effect. The fixture's recording `cues` gets nothing here, and CueNames()
    // would be empty.
    sound::SoundCue& soundCues() override { return realCues; }
    [[nodiscard]] QString programDirectory() const override {
        return QStringLiteral("/nonexistent/tavoliere");
    }

    sound::SystemSoundCue realCues;
};

TEST_F(Form1WithoutWavesTest, MissingWavesChangeNothing) {
    const engine::Board start = Parse(kPlayerWinsInColumn4);
    PlayGame({4}, &start);
    EXPECT_EQ(form->Lblpartita.caption(), "HAI VINTO");
    EXPECT_FALSE(realCues.playing());
    form->Timer4.elapse();
    EXPECT_EQ(form->Lblvinte.caption(), "1");
    EXPECT_EQ(form->comment.text(), "Clicca su Nuova");
}

}  // namespace
}  // namespace windows
