/*
 * Drives the credits window through whole scroll passes on a fake clock. Showing and activating
 * the window starts a pass, which waits through dispatchEventsWithin; there the test's onWait hook
 * can click, press, close or look at the picture at an exact wait. A pass is over when the end
 * callback has raised ends or the window is hidden, and the number of waits tells how far it got.
 * The clock, the recorded cues and ends belong to the fixture and outlive a window, so tests that
 * make several windows reset what they compare.
 */
#include "frmchiusura.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

#include "credits_text.h"
#include "events/event_loop.h"
#include "form1.h"
#include "recording_music_player.h"
#include "recording_sound_cue.h"
#include "scroll_clock.h"

namespace windows {
namespace {

// A tick counter that only moves when the scroll waits, by exactly the time it asks for, so a
// pass is the same on every run. onWait runs at each wait with its number, from 1.
class FakeScrollClock final : public ScrollClock {
  public:
    std::uint32_t tickCount() override { return now; }
    void dispatchEventsWithin(int milliseconds) override {
        // Counting comes before the hook, so the first wait is number 1. The hook comes before the
        // dispatch, so events it queues are delivered within the same wait. Time moves last:
        // whatever runs during the wait still reads the old tick count.
        ++waits;
        if (onWait) {
            onWait(waits);
        }
        events::DispatchPendingEvents();
        now += static_cast<std::uint32_t>(milliseconds);
    }

    std::uint32_t now = 1'000'000;
    int waits = 0;
    std::function<void(int wait)> onWait;
};

// The credits text measured as this many pixels high, so a pass has a known length.
constexpr int kTextHeight = 100;

bool ShowsRed(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only the red channel is tested, so a light pixel of another hue would count too; the
            // result means text only over a background whose red is 128 or less. The strict
            // comparison leaves out a grey of 0x80, which is exactly 128, while the scroll text's
            // 0xFF passes.
            if (image.pixelColor(x, y).red() > 128) {
                return true;
            }
        }
    }
    return false;
}

class FrmchiusuraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        main = std::make_unique<Form1>(Form1Services{cues, music, QStringLiteral("/game"), {}, {}});
        main->show();
    }

    // The default measure ignores the font and the text, which keeps the length of a pass
    // independent of the fonts installed. The end callback only counts, so control comes back to
    // the test. A second call builds the new window before the assignment destroys the old one.
    void Make(TextMeasure measure = [](const QFont&, const QString&) {
        return std::optional<int>(kTextHeight);
    }) {
        credits = std::make_unique<frmchiusura>(
            FrmchiusuraServices{cues, QStringLiteral("/game"), clock, [this] { ++ends; }, std::move(measure)},
            *main, main.get());
    }

    // Shows the window and activates it, which starts a pass; returns when the pass is over.
    void ShowAndActivate() {
        credits->show();
        credits->activateWindow();
        // Needs ends to be 0 on entry: a count left from an earlier pass would satisfy the
        // condition at once. The second half covers passes that stop without ending the program.
        EXPECT_TRUE(QTest::qWaitFor([this] { return ends > 0 || !credits->isVisible(); }, 5000))
            << "pass over";
    }

    // The number of waits of a whole pass: one between every two frames, none after the last.
    [[nodiscard]] int WaitsOfAPass() const { return credits->picScroll.height() + kTextHeight; }

    // Members are destroyed in reverse order: credits goes before main, which it was given by
    // reference, and both go before the clock, the cues and the counter.
    sound::RecordingSoundCue cues;
    RecordingMusicPlayer music;
    FakeScrollClock clock;
    int ends = 0;
    std::unique_ptr<Form1> main;
    std::unique_ptr<frmchiusura> credits;
};

TEST_F(FrmchiusuraTest, ScoreLinesNameEachSideAndItsWins) {
    const struct {
        // The computer's line takes the count of games the player lost. An empty name keeps the
        // two separating spaces, hence "  2" in the second row.
        QString player, won, lost, playerLine, computerLine;
    } rows[] = {{"Anna", "3", "1", "Anna  3", "Computer  1"}, {"", "2", "0", "  2", "Computer  0"}};
    for (const auto& row : rows) {
        main->Lblgioc.setCaption(row.player);
        main->Lblvinte.setCaption(row.won);
        main->Lblperse.setCaption(row.lost);
        // The recorder is shared by the rows, and the comparison below allows exactly one cue.
        cues.played.clear();
        Make();
        credits->show();
        EXPECT_EQ(credits->Label2.caption(), row.playerLine);
        EXPECT_EQ(credits->Label3.caption(), row.computerLine);
        EXPECT_EQ(cues.played, std::vector<std::string>{"/game/finito.wav"});
        credits->close();
    }
}

TEST_F(FrmchiusuraTest, LoadTurnsTheScrollTextRedAndTwentyPoints) {
    Make();
    EXPECT_EQ(credits->scrollColor(), QColor(0x80, 0x80, 0x80));
    credits->show();
    EXPECT_EQ(credits->scrollColor(), QColor(0xFF, 0x00, 0x00));
    // 20 points are 20 * 96 / 72 = 26.67 pixels, rounded to 27.
    EXPECT_EQ(credits->scrollFont().pixelSize(), 27) << "20 points at 96 dots per inch";
    EXPECT_TRUE(credits->scrollFont().bold());
    // The negative top puts 40 of the box's 225 rows above its parent's edge. A pass still counts
    // the full height.
    EXPECT_EQ(credits->picScroll.geometry(), QRect(0, -40, 376, 225));
    EXPECT_EQ(credits->size(), QSize(376, 284));
    credits->close();
}

TEST(CreditsText, FourteenLinesJoinedByCrLf) {
    const QStringList lines = frmchiusura::CreditsText().split("\r\n");
    ASSERT_EQ(lines.size(), 14);
    EXPECT_FALSE(frmchiusura::CreditsText().endsWith("\r\n"));
    EXPECT_EQ(lines[0], lines[0].toUpper());
    EXPECT_EQ(lines[2], "Ha presentato");
    EXPECT_EQ(lines[4], "Il Gioco Del VORTELLO");
    EXPECT_EQ(lines[6], "scritto e ideato con");
    EXPECT_EQ(lines[13], "Ritorna Presto!!!");
    for (const int empty : {1, 3, 5, 8, 10, 11, 12}) {
        EXPECT_TRUE(lines[empty].isEmpty()) << "line " << empty + 1;
    }
}

TEST(CreditsText, MeasuresEveryLineAndFailsOnNothing) {
    const QFont font = controls::MakeFont({"Times New Roman", 20, true});
    const std::optional<int> whole = MeasureTextHeight(font, frmchiusura::CreditsText());
    const std::optional<int> oneLine = MeasureTextHeight(font, "Ritorna Presto!!!");
    ASSERT_TRUE(whole && oneLine);
    // Seven of the 14 lines are empty. Were they skipped, the height would be near 7 lines, far
    // below the 13 required here.
    EXPECT_GT(*whole, 13 * *oneLine) << "empty lines count too";
    // The same empty result is what the measuring failure test injects to stop a pass before it
    // scrolls.
    EXPECT_EQ(MeasureTextHeight(font, ""), std::nullopt);
}

TEST_F(FrmchiusuraTest, APassStartsBelowTheBoxAndEndsTheProgramOnceTheTextHasLeft) {
    Make();
    // Both flags start at the value that fails the test, so a hook that never runs cannot pass it.
    bool redAtFirstWait = true;
    bool redLater = false;
    clock.onWait = [&](int wait) {
        if (wait == 1) {
            redAtFirstWait = ShowsRed(credits->picScroll.image());
        } else if (wait == 60) {
            redLater = ShowsRed(credits->picScroll.image());
        }
    };
    ShowAndActivate();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(clock.waits, WaitsOfAPass());
    EXPECT_FALSE(redAtFirstWait) << "the first frame puts the text just below the box";
    EXPECT_TRUE(redLater);
}

TEST_F(FrmchiusuraTest, PassEndsAcrossAWrapOfTheTickCounter) {
    // The first start does not wrap; the others lie close to the counter's limit. From 0xFFFFFFFF
    // a wait of 10 ms leaves the counter at 9, and the unsigned difference 9 - 0xFFFFFFFF is still
    // 10, while a plain "greater than" test of the two counts would fail.
    const std::uint32_t starts[] = {1'000'000, 0xFFFFFFFFU - 1000, 0xFFFFFFFEU, 0xFFFFFFFFU};
    for (const std::uint32_t start : starts) {
        clock.now = start;
        clock.waits = 0;
        ends = 0;
        Make();
        ShowAndActivate();
        EXPECT_EQ(ends, 1) << start;
        EXPECT_EQ(clock.waits, WaitsOfAPass()) << start;
    }
}

TEST_F(FrmchiusuraTest, AClickOnTheBoxEndsTheProgramAtOnce) {
    Make();
    constexpr int kClickAt = 100;
    clock.onWait = [&](int wait) {
        if (wait == kClickAt) {
            QTest::mouseClick(&credits->picScroll, Qt::LeftButton, {}, {10, 100});
        }
    };
    ShowAndActivate();
    EXPECT_EQ(ends, 1);
    // The click arrives during wait 100, and the pass must not ask for another one.
    EXPECT_EQ(clock.waits, kClickAt);
}

TEST_F(FrmchiusuraTest, AnyKeyEndsTheProgramAsAClickDoesButAHeldKeyDoesNot) {
    constexpr int kPressAt = 100;
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        bool endsAtThePress;
    } rows[] = {
        {"a letter", Qt::Key_A, Qt::NoModifier, false, true},
        {"Space", Qt::Key_Space, Qt::NoModifier, false, true},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, false, true},
        {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, false, true},
        {"Ctrl+Q still held from the main window", Qt::Key_Q, Qt::ControlModifier, true, false},
        // Screen reader users press Ctrl alone to silence speech and Insert or CapsLock as the
        // reader's own key.
        {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, false, false},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, false, false},
        {"Alt alone", Qt::Key_Alt, Qt::AltModifier, false, false},
        {"Meta alone", Qt::Key_Meta, Qt::MetaModifier, false, false},
        {"Insert alone", Qt::Key_Insert, Qt::NoModifier, false, false},
        {"CapsLock alone", Qt::Key_CapsLock, Qt::NoModifier, false, false},
    };
    for (const auto& row : rows) {
        ends = 0;
        clock.waits = 0;
        Make();
        clock.onWait = [&](int wait) {
            if (wait == kPressAt) {
                // Built by hand because QTest::keyClick takes no auto-repeat flag. Sending it
                // straight to the window makes the test independent of which widget has the focus.
                QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers, QString(), row.autoRepeat);
                QApplication::sendEvent(credits.get(), &press);
            }
        };
        ShowAndActivate();
        EXPECT_EQ(ends, 1) << row.what;
        // The program ends once in either case, so only the waits tell a key that ended it (100)
        // from one that was ignored while the text scrolled out (325).
        EXPECT_EQ(clock.waits, row.endsAtThePress ? kPressAt : WaitsOfAPass()) << row.what;
        // The hook refers to this row, so it is dropped before the row goes out of scope.
        clock.onWait = nullptr;
        credits.reset();
    }
}

TEST_F(FrmchiusuraTest, ReadersHearTheScoreLinesAndHowToCloseOnceAndCanReadTheText) {
    main->Lblgioc.setCaption("Anna");
    main->Lblvinte.setCaption("3");
    main->Lblperse.setCaption("1");
    Make();
    QStringList heard;
    // Connected before the window is shown, or an announcement made on showing would be missed.
    QObject::connect(&credits->announcer(), &controls::Announcer::shown,
                     [&](const QString& text) { heard << text; });
    clock.onWait = [&](int wait) {
        // A second show in the middle of the pass must add nothing to what was heard.
        if (wait == 10) {
            credits->hide();
            credits->show();
        }
    };
    ShowAndActivate();
    EXPECT_EQ(heard, QStringList{"Anna  3. Computer  1. Un tasto o un clic chiude il gioco"});
    EXPECT_EQ(credits->accessibleName(), "Titoli di coda");
    // The description separates lines with a bare line feed, where CreditsText uses CrLf; the
    // empty line between the two texts stays.
    EXPECT_TRUE(credits->picScroll.accessibleDescription().contains("Ha presentato\n\nIl Gioco Del VORTELLO"))
        << credits->picScroll.accessibleDescription().toStdString();
}

TEST_F(FrmchiusuraTest, ClosingTheWindowStopsTheScrollAndTheProgramGoesOn) {
    Make();
    clock.onWait = [&](int wait) {
        if (wait == 10) {
            credits->close();
        }
    };
    ShowAndActivate();
    EXPECT_EQ(ends, 0);
    // No wait follows the one that closed the window. As ends stays 0, it is the hidden window
    // that lets ShowAndActivate return.
    EXPECT_EQ(clock.waits, 10);
    EXPECT_FALSE(credits->isVisible());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(FrmchiusuraTest, ActivatingAgainStartsFromTheBottomInsideTheRunningPass) {
    Make();
    constexpr int kAgainAt = 50;
    clock.onWait = [&](int wait) {
        if (wait == kAgainAt) {
            QApplication::setActiveWindow(main.get());
            QApplication::setActiveWindow(credits.get());
        }
    };
    ShowAndActivate();
    EXPECT_EQ(ends, 1);
    // The new pass runs whole inside wait 50 of the first, giving 50 + 325 = 375 waits. The outer
    // pass must then stop without another wait or a second end.
    EXPECT_EQ(clock.waits, kAgainAt + WaitsOfAPass());
}

TEST_F(FrmchiusuraTest, MeasuringFailureWarnsAndUnloadsWithoutEnding) {
    Make([](const QFont&, const QString&) { return std::optional<int>(); });
    bool warned = false;
    // The box opens once the activation has started the pass.
    QTimer answer;
    // The modal box holds the test in its own event loop, so only a timer can answer it. A tick
    // that finds no box yet returns and leaves the timer running for the next try.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        answer.stop();
        EXPECT_EQ(box->text(), "Error scrolling text");
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->windowTitle(), QGuiApplication::applicationDisplayName());
        warned = true;
        box->accept();
    });
    answer.start(1);
    ShowAndActivate();
    EXPECT_TRUE(warned);
    EXPECT_FALSE(credits->isVisible());
    EXPECT_EQ(ends, 0);
    // The text is measured before the first wait, so a failure leaves the clock untouched.
    EXPECT_EQ(clock.waits, 0);
    EXPECT_TRUE(main->isVisible());
}

}  // namespace
}  // namespace windows
