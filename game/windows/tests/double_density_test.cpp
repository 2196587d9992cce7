// The windows on a screen of twice the density, off screen: each at twice its size in device
// pixels, with its pictures drawn from their double-size variants.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "form1.h"
#include "form4.h"
#include "recording_music_player.h"
#include "recording_sound_cue.h"

namespace windows {
namespace {

// Set before main(), so before the test program's QApplication starts and reads it.
[[maybe_unused]] const bool kScaledTwice = qputenv("QT_SCALE_FACTOR", "2");

QImage Pixels(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

TEST(DoubleDensityWindows, IntroShowsItsTitleFromTheDoubleSizeVariant) {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    sound::RecordingSoundCue cues;
    Form4 intro(Form4Services{cues, QStringLiteral("/game"), {}, {}});
    const QImage shown = intro.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(1018, 820));
    // Image3 lies at (3, 24); its picture sits inside the one-pixel border, from (4, 25).
    const QRect middle(20, 120, 960, 360);
    const QImage title = Pixels(shown.copy(middle.translated(8, 50)));
    const QImage variant(QStringLiteral(":/game/titolo1@2x.gif"));
    const QImage standard(QStringLiteral(":/game/titolo1.gif"));
    EXPECT_EQ(title, Pixels(variant.copy(middle)));
    EXPECT_NE(title, Pixels(standard.scaled(standard.size() * 2).copy(middle)))
        << "not the small picture doubled";
}

TEST(DoubleDensityWindows, MainWindowShowsItsBackgroundFromTheDoubleSizeVariant) {
    sound::RecordingSoundCue cues;
    RecordingMusicPlayer music;
    Form1 main(Form1Services{cues, music, QStringLiteral("/game"), {}, {}});
    const QImage shown = main.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(1404, 980));
    // The title band of the background, which lies 8 pixels above the window; nothing covers it.
    const QRect band(40, 20, 880, 88);
    const QImage background = Pixels(shown.copy(band.translated(0, -16)));
    const QImage variant(QStringLiteral(":/game/sfondo@2x.jpg"));
    const QImage standard(QStringLiteral(":/game/sfondo.jpg"));
    EXPECT_EQ(background, Pixels(variant.copy(band)));
    EXPECT_NE(background, Pixels(standard.scaled(standard.size() * 2).copy(band)))
        << "not the small picture doubled";
}

}  // namespace
}  // namespace windows
