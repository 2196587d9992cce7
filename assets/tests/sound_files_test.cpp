// The cues and the music are copied beside the programs, where the game opens them by name.
#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>

#include "file_bytes.h"
#include "midi_summary.h"
#include "test_name.h"
#include "wave_summary.h"

namespace asset_files {
namespace {

// The directory macro has to be a string literal, since it is joined to the slash at compile time.
QString BesideTheProgram(const char* name) {
    return QStringLiteral(TAVOLIERE_SOUNDS_DIR "/") + QString::fromLatin1(name);
}

struct CueCase {
    const char* name;
    double shortest;  // seconds
    double longest;
};

// Both bounds are inclusive: a click of exactly 0.02 s passes.
constexpr CueCase kCues[] = {
    {"click.wav", 0.02, 0.08}, {"pink.wav", 0.15, 0.6}, {"Inpartita.wav", 0.4, 1.2}, {"Vinto.wav", 1.2, 1.8},
    {"Perso.wav", 1.2, 1.8},   {"intro.wav", 2.0, 3.0}, {"finito.wav", 1.5, 2.5},
};

class SoundCueTest : public testing::TestWithParam<CueCase> {};

TEST_P(SoundCueTest, IsSixteenBitPcmOfItsIntendedLength) {
    const CueCase& cue = GetParam();
    const WaveSummary wave = ReadWaveSummary(FileBytes(BesideTheProgram(cue.name)));
    EXPECT_EQ(wave.formatTag, 1);
    EXPECT_EQ(wave.bitsPerSample, 16);
    EXPECT_TRUE(wave.channels == 1 || wave.channels == 2) << wave.channels;
    EXPECT_TRUE(wave.sampleRate == 22050 || wave.sampleRate == 44100) << wave.sampleRate;
    EXPECT_GE(wave.seconds, cue.shortest);
    EXPECT_LE(wave.seconds, cue.longest);
}

TEST_P(SoundCueTest, IsAudibleUnclippedAndFadedAtBothEnds) {
    // The sample fields are filled only for 16-bit PCM. For another format peak stays 0, so the
    // loudness check below fails instead of passing unseen.
    const WaveSummary wave = ReadWaveSummary(FileBytes(BesideTheProgram(GetParam().name)));
    constexpr int kFullScale = 32767;
    // The peak is an absolute value, so a sample of -32768 counts as 32768 and fails here too.
    EXPECT_LT(wave.peak, kFullScale) << "a sample at full scale means clipping";
    // 32767 / 4 is 8191 in whole numbers, so the quietest accepted peak is 8192.
    EXPECT_GT(wave.peak, kFullScale / 4) << "too quiet to hear over the music";
    // The limit is 327, so a cue may start and end within 326 of silence, which avoids an audible
    // click.
    EXPECT_LT(std::abs(wave.firstSample), kFullScale / 100);
    EXPECT_LT(std::abs(wave.lastSample), kFullScale / 100);
}

// GoogleTest allows no dot in a parameter name, hence TestNameFor. The resulting names must also
// stay distinct.
INSTANTIATE_TEST_SUITE_P(EveryCue, SoundCueTest, testing::ValuesIn(kCues),
                         [](const auto& param) { return TestNameFor(param.param.name); });

TEST(MusicFileTest, IsAWellFormedMultiTrackPieceOfAboutOneMinute) {
    const MidiSummary music = ReadMidiSummary(FileBytes(BesideTheProgram("musica.mid")));
    EXPECT_EQ(music.format, 1);
    EXPECT_GE(music.trackCount, 5) << "tempo track, melody, bass, chords and drums";
    EXPECT_GE(music.tempoEvents, 1);
    // The game restarts the music every 65 s, so the piece must end before that.
    EXPECT_GE(music.seconds, 55.0);
    // The upper bound leaves two seconds of silence before the restart.
    EXPECT_LE(music.seconds, 63.0);
    // Channels count from 0 here, so index 9 is channel 10.
    EXPECT_TRUE(music.channelsWithNotes.contains(9)) << "drums on channel 10";
    EXPECT_GE(music.channelsWithNotes.size(), 4u);
    EXPECT_GE(music.programs.size(), 3u) << "each pitched part chooses its instrument";
}

}  // namespace
}  // namespace asset_files
