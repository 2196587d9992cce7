/*
 * Drives the intro window from its opening cue to either entering the game or quitting. Its three
 * timers reveal the buttons, turn the marquee and blink the title, and tests fire them by hand
 * with elapse(). Entering calls back into the fixture, which creates and shows a real Form1;
 * quitting just raises a counter. Entering by button or Return opens a modal name box that blocks
 * the caller, so a polling helper must be set up beforehand to answer it from inside the box's own
 * event loop.
 */
#include "form4.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <memory>

#include "form1.h"
#include "pointer_drag.h"
#include "recording_music_player.h"
#include "recording_sound_cue.h"

namespace windows {
namespace {

// A shown intro window whose main window is a real Form1 with recording doubles.
class Form4Test : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<Form4>(Form4Services{
            cues, QStringLiteral("/game"), [this]() -> Form1& { return ShowMain(); }, [this] { ++quits; }});
        form->show();
        // The intro cue starts once the window is up.
        QCoreApplication::processEvents();
    }

    // Creates the main window on first use and hands back the same one afterwards. A null main
    // therefore means that the game was not entered, which several tests rely on.
    Form1& ShowMain() {
        if (!main) {
            main = std::make_unique<Form1>(Form1Services{cues, music, QStringLiteral("/game"), {}, {}});
        }
        main->show();
        return *main;
    }

    // Moves the pointer over a widget, as the platform reports it to the window.
    static void MoveOver(QWidget& widget, QPoint where) { QTest::mouseMove(&widget, where); }

    // True only when all three timers are off; checked after the window closes, so that nothing
    // goes on ticking behind the game.
    [[nodiscard]] bool TimersStopped() const {
        return !form->Timer1.isEnabled() && !form->Timer2.isEnabled() && !form->Timer3.isEnabled();
    }

    sound::RecordingSoundCue cues;
    RecordingMusicPlayer music;
    std::unique_ptr<Form1> main;
    int quits = 0;
    // Declared last so that it is destroyed first, while the recorders and the main window that
    // its callbacks use still exist.
    std::unique_ptr<Form4> form;
};

TEST_F(Form4Test, LoadPlaysTheIntroAndWaitsWithTheButtonsHidden) {
    EXPECT_EQ(cues.played, std::vector<std::string>{"/game/intro.wav"});
    EXPECT_TRUE(form->marquee().startsWith(QString(30, ' ') + "Gioca al Vortello"));
    // Together with the line above this fixes the lead-in at exactly 30 spaces.
    EXPECT_FALSE(form->marquee().at(30).isSpace());
    EXPECT_TRUE(form->Label1.caption().isEmpty()) << "empty until the first marquee step";
    EXPECT_TRUE(form->Label2.caption().endsWith(" Presenta...."));
    EXPECT_TRUE(form->Command1.isHidden());
    EXPECT_TRUE(form->Command2.isHidden());
    EXPECT_TRUE(form->Timer1.isEnabled());
    EXPECT_TRUE(form->Timer2.isEnabled());
    EXPECT_TRUE(form->Timer3.isEnabled());
    EXPECT_EQ(form->Timer1.interval(), 2000);
    EXPECT_EQ(form->Timer2.interval(), 100);
    EXPECT_EQ(form->Timer3.interval(), 500);
    EXPECT_EQ(form->size(), QSize(509, 410));
}

TEST_F(Form4Test, MarqueeRotatesLeftAndAFullCycleComesBackToItsStart) {
    const QString start = form->marquee();
    const int length = static_cast<int>(start.size());
    // Running totals of ticks, not separate counts, so they must stay in rising order. They cover
    // the first steps, the end of the leading spaces, and the wrap around the full length.
    const int rows[] = {1, 2, 31, length - 1, length, length + 1};
    int ticked = 0;
    for (const int ticks : rows) {
        for (; ticked < ticks; ++ticked) {
            form->Timer2.elapse();
        }
        // Each tick moves one character from the front to the end. After 31 ticks the 30 spaces
        // and the first letter have gone round; after length ticks the shift is 0 again, and one
        // more gives 1.
        const int shift = ticks % length;
        EXPECT_EQ(form->Label1.caption(), start.mid(shift) + start.left(shift)) << ticks << " ticks";
        EXPECT_EQ(form->marquee(), form->Label1.caption());
    }
}

TEST_F(Form4Test, TheTitlePictureLiesInsideItsBorderedBox) {
    // In pixels the box starts at (3, 24) and measures 502 by 252.
    EXPECT_EQ(form->Image3.box(), (controls::TwipsRect{45, 360, 7530, 3780}));
    const QImage shot = form->grab().toImage();
    const QRect box = form->Image3.pixelBox();
    EXPECT_EQ(shot.pixelColor(box.topLeft()), QColor(Qt::black)) << "the border";
    // The border is one pixel wide, so the picture begins one pixel right and down from the
    // corner.
    EXPECT_EQ(shot.pixelColor(box.topLeft() + QPoint(1, 1)),
              form->Image4.picture().toImage().pixelColor(0, 0))
        << "the picture's first pixel, inside the border";
}

TEST_F(Form4Test, TitleBlinksToTheSecondPictureFirstThenBack) {
    const QImage first = form->Image4.picture().toImage();
    const QImage second = form->Image5.picture().toImage();
    // With two equal pictures the blinking checks below would pass without proving anything.
    ASSERT_NE(first, second);
    EXPECT_EQ(form->Image3.picture().toImage(), first);
    // Image3 starts with the first picture, so the first tick must bring the second. Image4 and
    // Image5 stay hidden and merely hold the two pictures.
    const QImage* expected[] = {&second, &first, &second, &first};
    for (const QImage* picture : expected) {
        form->Timer3.elapse();
        EXPECT_EQ(form->Image3.picture().toImage(), *picture);
    }
    EXPECT_FALSE(form->Image4.isVisible());
    EXPECT_FALSE(form->Image5.isVisible());
}

TEST_F(Form4Test, Timer1ShowsBothButtonsOnceAndStops) {
    form->Timer1.elapse();
    EXPECT_TRUE(form->Command1.isVisible());
    EXPECT_TRUE(form->Command2.isVisible());
    // The timer switches itself off, so the buttons are revealed a single time.
    EXPECT_FALSE(form->Timer1.isEnabled());
    EXPECT_EQ(form->Command1.toolTip(), "ENTRA NEL GIOCO");
    EXPECT_EQ(form->Command2.toolTip(), "ESCI DAL GIOCO");
}

TEST_F(Form4Test, ReadersMeetTheButtonsOnlyOnceTheyShowAndTheFocusGoesToTheFirst) {
    // Collects the names of the window's direct children as assistive tools see them. It asks
    // afresh on each call, because the set changes when the buttons appear.
    const auto offered = [this] {
        QStringList names;
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
        for (int i = 0; i < window->childCount(); ++i) {
            names << window->child(i)->text(QAccessible::Name);
        }
        return names;
    };
    EXPECT_FALSE(offered().contains("Entra nel gioco"));
    EXPECT_FALSE(offered().contains("Esci dal gioco"));
    form->Timer1.elapse();
    EXPECT_TRUE(offered().contains("Entra nel gioco"));
    EXPECT_TRUE(offered().contains("Esci dal gioco"));
    // Focus lands on the enter button without a key press, and Tab then leads to the quit button.
    EXPECT_EQ(form->focusWidget(), &form->Command1);
    QTest::keyClick(&form->Command1, Qt::Key_Tab);
    EXPECT_EQ(form->focusWidget(), &form->Command2);
    EXPECT_TRUE(form->Command1.accessibleDescription().contains("(Invio)"));
    EXPECT_TRUE(form->Command2.accessibleDescription().contains("(Esc)"));
}

TEST_F(Form4Test, PointerOverAButtonShowsItsIndicatorAndTheSurfaceHidesBoth) {
    form->Timer1.elapse();
    MoveOver(form->Command1, {5, 5});
    EXPECT_TRUE(form->Image1.isVisible());
    EXPECT_FALSE(form->Image2.isVisible());
    // The pointer crosses the window's own surface between the two buttons, which is where the
    // indicators are cleared.
    MoveOver(*form, {5, 5});
    MoveOver(form->Command2, {5, 5});
    EXPECT_FALSE(form->Image1.isVisible());
    EXPECT_TRUE(form->Image2.isVisible());
    MoveOver(*form, {5, 5});
    EXPECT_FALSE(form->Image1.isVisible());
    EXPECT_FALSE(form->Image2.isVisible());
}

// Answers the name box once it has opened, after checking what it asks.
class NameBoxAnswer {
  public:
    // Create this before the action that opens the box: that action does not return until the box
    // is answered, and the poll timer fires inside the box's event loop.
    NameBoxAnswer(const QString& typed, bool accept) {
        QObject::connect(&poll_, &QTimer::timeout, [this, typed, accept] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            // The box is not up yet, so leave the timer running and look again at the next tick.
            if (box == nullptr) {
                return;
            }
            // Stopped before answering, so that the box is handled once.
            poll_.stop();
            EXPECT_EQ(box->windowTitle(), "Nome Giocatore");
            EXPECT_EQ(box->labelText(), "Inserisci Il Tuo Nome..");
            EXPECT_EQ(box->textValue(), "Giocatore");
            // Null and empty differ here: a null string keeps the default, while an empty one
            // would replace it.
            if (!typed.isNull()) {
                box->setTextValue(typed);
            }
            accept ? box->accept() : box->reject();
        });
        poll_.start(1);
    }

  private:
    QTimer poll_;
};

TEST_F(Form4Test, EnteringByTheButtonShowsTheMainWindowClosesAndAsksTheName) {
    const struct {
        const char* what;
        QString typed;  // null: the default is left as it is
        bool accept;
        // Cancelling gives an empty label even though "Anna" had been typed, so neither the typed
        // text nor the default survives.
        QString label;
    } rows[] = {{"typed name", "Anna", true, "Anna"},
                {"default kept", QString(), true, "Giocatore"},
                {"cancelled", "Anna", false, ""}};
    for (const auto& row : rows) {
        // Cleared before the new window is made, because its intro cue is part of the expected
        // list.
        cues.played.clear();
        main.reset();
        form = std::make_unique<Form4>(Form4Services{
            cues, QStringLiteral("/game"), [this]() -> Form1& { return ShowMain(); }, [this] { ++quits; }});
        form->show();
        QCoreApplication::processEvents();
        form->Timer1.elapse();
        // Has to exist before the click, which blocks while the name box is open.
        const NameBoxAnswer answer(row.typed, row.accept);
        form->Command1.click();
        ASSERT_NE(main, nullptr) << row.what;
        EXPECT_TRUE(main->isVisible()) << row.what;
        EXPECT_FALSE(form->isVisible()) << row.what;
        EXPECT_TRUE(TimersStopped()) << row.what;
        EXPECT_EQ(main->Lblgioc.caption(), row.label) << row.what;
        EXPECT_EQ(cues.played, (std::vector<std::string>{"/game/intro.wav", "/game/click.wav"})) << row.what;
    }
    // Entering closes the intro without ending the program.
    EXPECT_EQ(quits, 0);
}

TEST_F(Form4Test, ClickOnTheMarqueeEntersWithoutSoundOrNameEvenBeforeTheButtons) {
    // Any box that opened would be a fault: close it so the test reports instead of hanging.
    QTimer guard;
    // Runs in the event loop of a box that should not be there, closing it so that the click below
    // can return.
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a modal box opened";
            box->close();
        }
    });
    guard.start(10);
    // The label is empty until the first marquee step. Timer1 is left alone, so the buttons are
    // still hidden when the click comes.
    form->Timer2.elapse();
    const QPoint onMarquee = form->Label1.pixelBox().center();
    QTest::mouseClick(form.get(), Qt::LeftButton, {}, onMarquee);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(TimersStopped());
    // With no name asked for, the main window keeps the caption it was laid out with.
    EXPECT_EQ(main->Lblgioc.caption(), "Giocatore");
    EXPECT_EQ(cues.played, std::vector<std::string>{"/game/intro.wav"});
}

TEST_F(Form4Test, QuitPlaysTheClickClosesAndEndsTheProgram) {
    form->Timer1.elapse();
    form->Command2.click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(TimersStopped());
    EXPECT_EQ(quits, 1);
    // The main window was not even created on the way out.
    EXPECT_EQ(main, nullptr);
    EXPECT_EQ(cues.played, (std::vector<std::string>{"/game/intro.wav", "/game/click.wav"}));
}

// Answers the name box from the keyboard once it has opened: types a name over the default, then
// presses a key in the text box.
class NameBoxKeys {
  public:
    // Works like the helper above but sends real key presses, so it also tests how the box itself
    // reacts to Return, Enter and Esc.
    NameBoxKeys(const QString& typed, Qt::Key key) {
        QObject::connect(&poll_, &QTimer::timeout, [this, typed, key] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            poll_.stop();
            auto* text = box->findChild<QLineEdit*>();
            // Ends this callback alone, not the test that is waiting on the box.
            ASSERT_NE(text, nullptr);
            // Selecting the default first makes the typed name replace it instead of being added
            // to it.
            text->selectAll();
            QTest::keyClicks(text, typed);
            QTest::keyClick(text, key);
            // Whatever the key did, the test must not hang on an open box.
            if (box->isVisible()) {
                ADD_FAILURE() << "the name box stayed open";
                box->reject();
            }
        });
        poll_.start(1);
    }

  private:
    QTimer poll_;
};

TEST_F(Form4Test, ReturnAndEscPressTheButtonsOnceTheyShow) {
    // Both keys are tried while the buttons are hidden and must do nothing; the same Esc works
    // once Timer1 has shown them.
    QTest::keyClick(form.get(), Qt::Key_Return);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(main, nullptr) << "Return before the buttons show";
    EXPECT_EQ(quits, 0) << "Esc before the buttons show";
    EXPECT_TRUE(form->isVisible());

    form->Timer1.elapse();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(cues.played, (std::vector<std::string>{"/game/intro.wav", "/game/click.wav"}));
}

TEST_F(Form4Test, ReturnEntersAndTheNameBoxAnswersReturnAndEsc) {
    const struct {
        Qt::Key key;
        // Return and the keypad's Enter both accept the typed name, and Esc drops it and leaves
        // the label empty.
        QString label;
    } rows[] = {{Qt::Key_Return, "Anna"}, {Qt::Key_Enter, "Anna"}, {Qt::Key_Escape, ""}};
    for (const auto& row : rows) {
        main.reset();
        form = std::make_unique<Form4>(Form4Services{
            cues, QStringLiteral("/game"), [this]() -> Form1& { return ShowMain(); }, [this] { ++quits; }});
        form->show();
        QCoreApplication::processEvents();
        // Cleared after the intro cue has played, so just the click of entering remains to be
        // compared.
        cues.played.clear();
        form->Timer1.elapse();
        const NameBoxKeys answer(QStringLiteral("Anna"), row.key);
        // This Return goes to the intro window and opens the box; the key from the table is then
        // sent to the text field inside it.
        QTest::keyClick(form.get(), Qt::Key_Return);
        ASSERT_NE(main, nullptr) << row.key;
        EXPECT_TRUE(main->isVisible()) << row.key;
        EXPECT_FALSE(form->isVisible()) << row.key;
        EXPECT_EQ(main->Lblgioc.caption(), row.label) << row.key;
        EXPECT_EQ(cues.played, std::vector<std::string>{"/game/click.wav"}) << row.key;
    }
    EXPECT_EQ(quits, 0);
}

TEST_F(Form4Test, TheIntroIsDraggedByItsPicturesButNotByTheMarquee) {
    // Well beyond the distance at which Qt takes a press and move for a drag, whatever the
    // platform's setting.
    const int far = QApplication::startDragDistance() + 30;
    // Gives the marquee its text, so that the last row really presses on it.
    form->Timer2.elapse();
    const struct {
        const char* what;
        QPoint from;
        bool moves;
    } rows[] = {
        {"the title picture", {250, 120}, true},
        {"the background", {20, 390}, true},
        {"the marquee, which takes clicks", form->Label1.pixelBox().center(), false},
    };
    for (const auto& row : rows) {
        // Read again for each row, because a successful drag has already moved the window.
        const QPoint start = form->pos();
        controls::testing::Drag(*form, row.from, {-far, far});
        EXPECT_EQ(form->pos(), row.moves ? start + QPoint(-far, far) : start) << row.what;
        EXPECT_TRUE(form->isVisible()) << row.what << ": a drag does not enter the game";
    }
    // Even the press and release on the marquee must not count as a click that enters the game.
    EXPECT_EQ(main, nullptr);
}

}  // namespace
}  // namespace windows
