#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "board_text.h"
#include "form1.h"
#include "recording_music_player.h"
#include "recording_sound_cue.h"

namespace windows {

// Column 2 full to its top, every other column empty.
constexpr const char* kColumn2Full = "020000000100000002000000010000000200000001000000";

// A shown main window with recording doubles for the sound cues, the music, the credits and
// About windows and the move search. Time is driven by ticking the timers by hand.
class Form1Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Form1Services services{soundCues(),
                               music,
                               programDirectory(),
                               [this] { ++creditsShown; },
                               [this] { ++aboutShown; },
                               [this](const engine::Board& board, std::int16_t depth, std::int16_t limit) {
                                   searchLimits.push_back(limit);
                                   return engine::SearchMove(board, depth, limit);
                               }};
        form = std::make_unique<Form1>(services);
        form->show();
        // The tick 500 ms after the load, which changes nothing outside a game.
        form->Timer1.elapse();
        QObject::connect(&form->comment, &QLineEdit::textChanged,
                         [this](const QString& text) { messages << text; });
    }

    virtual sound::SoundCue& soundCues() { return cues; }
    [[nodiscard]] virtual QString programDirectory() const { return QStringLiteral("/game"); }

    static engine::Board Parse(const char* text) {
        auto parsed = engine::ParseBoard(text);
        EXPECT_TRUE(std::holds_alternative<engine::Board>(parsed)) << std::get<std::string>(parsed);
        return std::get<engine::Board>(parsed);
    }

    // Runs a game, from a prepared board when one is given. In each waiting phase `turn` runs
    // inside the wait with the turn's number (from 0) and must end it. Returns when the game ends.
    void RunGame(const std::function<void(int turn)>& turn, const engine::Board* prepared = nullptr) {
        RunGameStartedBy(
            [&] {
                if (prepared != nullptr) {
                    form->startGameFrom(*prepared);
                } else {
                    form->Cmdstart.click();
                }
            },
            turn);
    }

    // As RunGame, for a game that `start` begins. Once the test has failed, a wait that `turn` left
    // running is ended and later waits are not handed to `turn`: the game runs out instead of
    // waiting for a click that may never come. A game that never waits for the player fails the
    // test, as the checks inside `turn` never ran.
    void RunGameStartedBy(const std::function<void()>& start, const std::function<void(int turn)>& turn) {
        int waits = 0;
        int turns = 0;
        // The turn runs once the wait has begun dispatching events.
        QTimer nextTurn;
        nextTurn.setSingleShot(true);
        nextTurn.setInterval(0);
        QObject::connect(&nextTurn, &QTimer::timeout, form.get(), [&] {
            ++waits;
            if (!HasFailure()) {
                turn(turns++);
            }
            if (HasFailure()) {
                EndWaitWithoutMove();
            }
        });
        const auto connection =
            QObject::connect(form.get(), &Form1::waitingForPlayer, &nextTurn, qOverload<>(&QTimer::start));
        start();
        QObject::disconnect(connection);
        EXPECT_GT(waits, 0) << "the game never waited for the player, so the turn never ran";
    }

    // Plays the given columns (1..8) in turn, then the first column with room each time.
    void PlayGame(const std::vector<int>& columns, const engine::Board* prepared = nullptr) {
        RunGame(
            [&](int turn) {
                const auto index = static_cast<std::size_t>(turn);
                ClickColumn(index < columns.size() ? columns[index] : FirstEnabledColumn());
            },
            prepared);
    }

    // The player's click on a column and the end of the 500 ms pause after it. A column whose
    // button is disabled is a failure; the wait then ends without a move.
    void ClickColumn(int column) {
        controls::PictureButton* button = column >= 1 && column <= static_cast<int>(form->Com.size())
                                              ? &form->Com[static_cast<std::size_t>(column - 1)]
                                              : nullptr;
        if (button == nullptr || !button->isEnabled()) {
            ADD_FAILURE() << "column " << column << "'s button is disabled or missing";
            EndWaitWithoutMove();
            return;
        }
        button->click();
        form->Timer1.elapse();
    }

    // Ends the wait for the player as the end of the pause after a click does, without a move.
    void EndWaitWithoutMove() {
        form->Timer1.setEnabled(true);
        form->Timer1.elapse();
    }

    [[nodiscard]] int FirstEnabledColumn() const {
        for (std::size_t i = 0; i < form->Com.size(); ++i) {
            if (form->Com[i].isEnabled()) {
                return static_cast<int>(i) + 1;
            }
        }
        ADD_FAILURE() << "no column button is enabled while the player is to move";
        return 1;
    }

    [[nodiscard]] QStringList EnabledColumns() const {
        QStringList enabled;
        for (std::size_t i = 0; i < form->Com.size(); ++i) {
            if (form->Com[i].isEnabled()) {
                enabled << QString::number(i + 1);
            }
        }
        return enabled;
    }

    [[nodiscard]] std::vector<std::string> CueNames() const {
        std::vector<std::string> names;
        for (const std::string& path : cues.played) {
            names.push_back(path.substr(path.rfind('/') + 1));
        }
        return names;
    }

    sound::RecordingSoundCue cues;
    RecordingMusicPlayer music;
    std::vector<std::int16_t> searchLimits;
    int creditsShown = 0;
    int aboutShown = 0;
    QStringList messages;
    std::unique_ptr<Form1> form;
};

}  // namespace windows
