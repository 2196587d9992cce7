/*
 * Runs the intro, main, about and credits windows together, with recorders for sound and music and
 * with callbacks that count instead of leaving the program: quits for the intro's way out, ends
 * for that of the credits. The tests fire the intro's timers by hand and click its marquee to open
 * the main window, which is also when the music factory is called. From there they use the main
 * window's menu and buttons to open the others. The last test takes the same path under the
 * application's own event loop, with callbacks that really leave it.
 */
#include "program_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "recording_music_player.h"
#include "recording_sound_cue.h"

namespace windows {
namespace {

// The program's windows with test doubles for the cues and the music; nothing shown yet.
class ProgramStartTest : public ::testing::Test {
  protected:
    void enterByTheMarquee() {
        // The timer is fired by hand, so no test waits for the marquee. The click below goes to
        // the intro window at the centre of Label1's box, not to the label itself.
        windows.intro().Timer2.elapse();
        // Entering by the marquee asks no name.
        QTest::mouseClick(&windows.intro(), Qt::LeftButton, {}, windows.intro().Label1.pixelBox().center());
    }

    sound::RecordingSoundCue cues;
    // The instance the main window created; null before.
    RecordingMusicPlayer* music = nullptr;
    int musicCreated = 0;
    int quits = 0;
    int ends = 0;
    // Declared last: the factory and the callbacks write to the members above, which must exist
    // before this one and outlive it.
    ProgramWindows windows{{cues,
                            [this] {
                                ++musicCreated;
                                auto created = std::make_unique<RecordingMusicPlayer>();
                                // Ownership passes to the caller with the return; this pointer
                                // only observes, and is good for as long as the windows keep the
                                // player.
                                music = created.get();
                                return created;
                            },
                            QStringLiteral("/game"), [this] { ++quits; }, [this] { ++ends; }}};
};

TEST_F(ProgramStartTest, TheMusicComponentIsCreatedWithTheMainWindowNotWithTheIntro) {
    windows.start();
    // Waiting for the cue makes the zero below mean something: it is read after the intro has
    // begun, not just after start() returned.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !cues.played.empty(); }, 5000)) << "the intro cue";
    windows.intro().Timer1.elapse();
    EXPECT_TRUE(windows.intro().Command1.isVisible());
    EXPECT_EQ(musicCreated, 0) << "nothing of the music while the intro shows";

    enterByTheMarquee();
    ASSERT_NE(windows.mainWindow(), nullptr);
    EXPECT_EQ(musicCreated, 1);
    ASSERT_NE(music, nullptr);
    // The whole list is compared, so the file name must come before the play call, and an extra
    // play or stop would fail as well.
    EXPECT_EQ(music->calls,
              (QStringList{QStringLiteral("FileName=/game/musica.mid"), QStringLiteral("MidiPlay")}))
        << "created before the main window's load, which starts the music";
}

TEST_F(ProgramStartTest, QuittingFromTheIntroNeverCreatesTheMusicComponent) {
    windows.start();
    windows.intro().Timer1.elapse();
    windows.intro().Command2.click();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(musicCreated, 0);
}

class ProgramWindowsTest : public ProgramStartTest {
  protected:
    void SetUp() override {
        windows.start();
        enterByTheMarquee();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests below
        // use mainWindow() without checking it again.
        ASSERT_NE(windows.mainWindow(), nullptr);
    }
};

TEST_F(ProgramWindowsTest, TheIntroOpensTheMainWindow) {
    EXPECT_FALSE(windows.intro().isVisible());
    EXPECT_TRUE(windows.mainWindow()->isVisible());
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->calls.first(), "FileName=/game/musica.mid");
}

TEST_F(ProgramWindowsTest, TheIntroOnceClosedGivesBackItsNativeWindow) {
    // A widget that is merely hidden keeps its native window, so a null handle shows that it was
    // destroyed. This may happen only after more events have run, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([this] { return windows.intro().windowHandle() == nullptr; }, 5000))
        << "unloaded: no window or backing store is kept for it";
}

TEST_F(ProgramWindowsTest, AboutMenuItemShowsOneModelessAboutWindow) {
    windows.mainWindow()->filemenuAbout.trigger();
    frmAbout* about = windows.about();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    windows.mainWindow()->filemenuAbout.trigger();
    EXPECT_EQ(windows.about(), about) << "shown again, not a second window";
    about->cmdOK.click();
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(windows.mainWindow()->isVisible());
}

TEST_F(ProgramWindowsTest, AboutShownAgainAfterClosingIsCentredAtItsLayoutSize) {
    windows.mainWindow()->filemenuAbout.trigger();
    frmAbout* about = windows.about();
    ASSERT_NE(about, nullptr);
    const QRect screen = about->screen()->availableGeometry();
    EXPECT_EQ(about->frameGeometry().center(), screen.center());
    // Spoils both position and size, so that simply showing the old window again would fail the
    // checks at the end. The screen was read before the move, which keeps the expected centre the
    // same.
    about->move(screen.topLeft());
    about->resize(500, 300);
    about->close();

    windows.mainWindow()->filemenuAbout.trigger();
    about = windows.about();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->size(), QSize(382, 207));
    EXPECT_EQ(about->frameGeometry().center(), screen.center());
}

TEST_F(ProgramWindowsTest, LeavingTheGameShowsTheCreditsOverTheMainWindow) {
    windows.mainWindow()->Command1.click();
    frmchiusura* credits = windows.credits();
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(credits->isVisible());
    EXPECT_EQ(credits->parentWidget(), windows.mainWindow());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Closing before the pass starts stops it; the real clock is not waited for here.
    credits->close();
    // Delivers an activation that may still be queued, so the zeros below are not just events that
    // have yet to arrive.
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(quits, 0);
}

// Counts the requests to quit that reach the application, whoever makes them.
class QuitRequests : public QObject {
  public:
    QuitRequests() { QCoreApplication::instance()->installEventFilter(this); }
    ~QuitRequests() override { QCoreApplication::instance()->removeEventFilter(this); }
    QuitRequests(const QuitRequests&) = delete;
    QuitRequests& operator=(const QuitRequests&) = delete;

    int count = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter on the application object sees the events of every object in its thread, so the
        // receiver is checked as well as the type.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
            ++count;
        }
        // The event is passed on, so a counted request still takes effect and the loop ends as it
        // would without the filter.
        return false;
    }
};

// Under the application's own event loop, where the toolkit quits when its last window closes:
// the player opens About, presses the exit button and closes About while the credits scroll. The
// credits must scroll on, and the program end only where they end it.
TEST(ProgramWindowsUnderTheEventLoop, ClosingAboutWhileTheCreditsScrollLeavesTheEndToTheCredits) {
    sound::RecordingSoundCue cues;
    QuitRequests quitRequests;
    int quits = 0;
    int ends = 0;
    bool creditsShownAtTheEnd = false;
    ProgramWindows* program = nullptr;
    // The exit codes tell the outcomes apart: 0 when the credits end the program, 1 when the quit
    // callback runs and 2 when the time limit below is reached.
    ProgramWindows windows{{cues, [] { return std::make_unique<RecordingMusicPlayer>(); },
                            QStringLiteral("/game"),
                            [&] {
                                ++quits;
                                QCoreApplication::exit(1);
                            },
                            [&] {
                                ++ends;
                                creditsShownAtTheEnd = program->credits()->isVisible();
                                QCoreApplication::exit(0);
                            }}};
    program = &windows;
    windows.start();
    windows.intro().Timer2.elapse();
    QTest::mouseClick(&windows.intro(), Qt::LeftButton, {}, windows.intro().Label1.pixelBox().center());
    Form1* main = windows.mainWindow();
    ASSERT_NE(main, nullptr);

    bool creditsShownAfterAboutClosed = false;
    // These timers start to fire once exec() runs: About opens, the exit button follows at 100 ms,
    // About closes at 400 and the credits are looked at again at 700, all within the few seconds
    // of a pass. With main as context, destroying it cancels those still pending, which matters
    // for the 30 second one because its lambda refers to locals of this test.
    QTimer::singleShot(0, main, [&] { main->filemenuAbout.trigger(); });
    QTimer::singleShot(100, main, [&] {
        // A failed ASSERT leaves only this lambda. The loop runs on until the credits or the time
        // limit end it.
        ASSERT_TRUE(windows.about()->isVisible());
        main->Command1.click();
    });
    QTimer::singleShot(400, main, [&] {
        ASSERT_TRUE(windows.credits()->isVisible());
        windows.about()->close();
    });
    QTimer::singleShot(700, main, [&] { creditsShownAfterAboutClosed = windows.credits()->isVisible(); });
    // The pass takes a few seconds; a program that has not ended long after is a failure.
    QTimer::singleShot(30000, main, [&] {
        ADD_FAILURE() << "the credits did not end the program";
        if (windows.credits() != nullptr) {
            windows.credits()->close();
        }
        QCoreApplication::exit(2);
    });

    EXPECT_EQ(QApplication::exec(), 0);
    // The toolkit's own quit would make exec() return 0 too, so the return value alone cannot rule
    // it out. The callbacks' calls to exit() send no Quit event and are not counted.
    EXPECT_EQ(quitRequests.count, 0) << "closing About asked the program to quit";
    EXPECT_TRUE(creditsShownAfterAboutClosed);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(creditsShownAtTheEnd);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(main->isVisible());
}

}  // namespace
}  // namespace windows
