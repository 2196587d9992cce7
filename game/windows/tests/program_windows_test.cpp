#include "program_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "recording_music_player.h"
#include "sound/recording_sound_cue.h"

namespace windows {
namespace {

class ProgramWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        windows.start();
        windows.intro().Timer2.elapse();
        // Entering by the marquee asks no name.
        QTest::mouseClick(&windows.intro(), Qt::LeftButton, {}, windows.intro().Label1.pixelBox().center());
        ASSERT_NE(windows.mainWindow(), nullptr);
    }

    sound::RecordingSoundCue cues;
    RecordingMusicPlayer music;
    int quits = 0;
    int ends = 0;
    ProgramWindows windows{{cues, music, QStringLiteral("/game"), [this] { ++quits; }, [this] { ++ends; }}};
};

TEST_F(ProgramWindowsTest, TheIntroOpensTheMainWindow) {
    EXPECT_FALSE(windows.intro().isVisible());
    EXPECT_TRUE(windows.mainWindow()->isVisible());
    EXPECT_EQ(music.calls.first(), "FileName=/game/musica.mid");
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
