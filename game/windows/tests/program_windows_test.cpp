#include "program_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "recording_music_player.h"
#include "sound/recording_sound_cue.h"

namespace windows {
namespace {

// The program's windows with test doubles for the cues and the music; nothing shown yet.
class ProgramStartTest : public ::testing::Test {
  protected:
    void enterByTheMarquee() {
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
    ProgramWindows windows{{cues,
                            [this] {
                                ++musicCreated;
                                auto created = std::make_unique<RecordingMusicPlayer>();
                                music = created.get();
                                return created;
                            },
                            QStringLiteral("/game"), [this] { ++quits; }, [this] { ++ends; }}};
};

TEST_F(ProgramStartTest, TheMusicComponentIsCreatedWithTheMainWindowNotWithTheIntro) {
    windows.start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !cues.played.empty(); }, 5000)) << "the intro cue";
    windows.intro().Timer1.elapse();
    EXPECT_TRUE(windows.intro().Command1.isVisible());
    EXPECT_EQ(musicCreated, 0) << "nothing of the music while the intro shows";

    enterByTheMarquee();
    ASSERT_NE(windows.mainWindow(), nullptr);
    EXPECT_EQ(musicCreated, 1);
    ASSERT_NE(music, nullptr);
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
        ASSERT_NE(windows.mainWindow(), nullptr);
    }
};

TEST_F(ProgramWindowsTest, TheIntroOpensTheMainWindow) {
    EXPECT_FALSE(windows.intro().isVisible());
    EXPECT_TRUE(windows.mainWindow()->isVisible());
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->calls.first(), "FileName=/game/musica.mid");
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

TEST_F(ProgramWindowsTest, LeavingTheGameShowsTheCreditsOverTheMainWindow) {
    windows.mainWindow()->Command1.click();
    frmchiusura* credits = windows.credits();
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(credits->isVisible());
    EXPECT_EQ(credits->parentWidget(), windows.mainWindow());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Closing before the pass starts stops it; the real clock is not waited for here.
    credits->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(quits, 0);
}

}  // namespace
}  // namespace windows
