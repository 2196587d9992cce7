// Renders to a WAV file, read back here: its format, its length with the ring-out, what sounds where,
// and its errors; with music playing meanwhile on the shared synthesizer.
#include "wave_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mci_errors.h"
#include "service_fixture.h"

namespace mci {
namespace {

// What readWave got from a file. It stays all zero and empty when the header does not hold, so a
// bad file shows up as 0 channels.
struct Wave {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<float> left;
};

// Reads a little-endian number of up to four bytes by going from the last byte down to the first:
// 44 AC 00 00 gives 0xAC44, which is 44100. A position past the end throws through at().
std::uint32_t little(const std::vector<char>& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8U) | static_cast<std::uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
    }
    return value;
}

Wave readWave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wave wave;
    // Both lengths in the header must match the file: the one at 4 counts what follows the first 8
    // bytes, the one at 40 what follows the 44-byte header. The fixed offsets hold only for a file
    // with no further chunks before its samples.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0 || little(bytes, 4, 4) != bytes.size() - 8 ||
        little(bytes, 40, 4) != bytes.size() - 44) {
        return wave;
    }
    wave.channels = static_cast<int>(little(bytes, 22, 2));
    wave.rate = static_cast<int>(little(bytes, 24, 4));
    wave.bits = static_cast<int>(little(bytes, 34, 2));
    // One frame is four bytes, a 16-bit sample for each channel, and only the first is kept. The
    // cast to int16_t brings back the sign before scaling, so 32767 becomes 1.0.
    for (std::size_t at = 44; at + 4 <= bytes.size(); at += 4) {
        wave.left.push_back(static_cast<float>(static_cast<std::int16_t>(little(bytes, at, 2))) / 32767.0F);
    }
    return wave;
}

class WaveRenderTest : public ServiceFixture {
  protected:
    RenderRequest request(const std::string& song) const {
        RenderRequest r;
        r.midiPath = song;
        r.wavPath = path("out.wav");
        return r;
    }
};

TEST_F(WaveRenderTest, TheSongRendersToAWaveFileWithItsRing) {
    struct RenderCase {
        int tempo;
        int volume;
        double noteAt;  // the note at 2250 ms of the file, in the render from 1500
    };
    double fullLevel = 0;
    // The note lies 750 ms after the start at 1500, and double tempo halves that to 375. The
    // full-level case has to come first, because the half-volume case divides by the level it
    // stores.
    for (const RenderCase& c :
         {RenderCase{100, 100, 750}, RenderCase{200, 100, 375}, RenderCase{100, 50, 750}}) {
        SCOPED_TRACE(std::to_string(c.tempo) + " " + std::to_string(c.volume));
        RenderRequest r = request(songPath);
        r.from = 1500;
        r.tempoPercent = c.tempo;
        r.volumePercent = c.volume;
        ASSERT_EQ(renderToWave(r), Error::None);
        const Wave wave = readWave(r.wavPath);
        EXPECT_EQ(wave.channels, 2);
        EXPECT_EQ(wave.rate, 44100);
        EXPECT_EQ(wave.bits, 16);
        // The song lasts 3000 ms, so 1500 ms remain from the start position, or 750 ms at tempo
        // 200.
        const double musicMilliseconds = 1500.0 * 100 / c.tempo;
        ASSERT_GT(wave.left.size(), static_cast<std::size_t>(framesAt(musicMilliseconds)));
        // 2000 ms is the longest ring-out that renderToWave asks for; the other 100 leave room for
        // writing in whole blocks of 4096 frames, about 93 ms each.
        EXPECT_LE(wave.left.size(), static_cast<std::size_t>(framesAt(musicMilliseconds + 2000 + 100)));
        const std::optional<std::int64_t> onset = firstSound(wave.left);
        ASSERT_TRUE(onset.has_value());
        EXPECT_NEAR(static_cast<double>(*onset), static_cast<double>(framesAt(c.noteAt)),
                    static_cast<double>(framesAt(12)));
        // The threshold follows the volume, 1e-4 at 100 and 5e-5 at 50, so a quieter render is not
        // taken as silent sooner.
        EXPECT_GT(silentFrom(wave.left, 1e-6F * static_cast<float>(c.volume)),
                  static_cast<std::size_t>(framesAt(musicMilliseconds + 20)))
            << "the last note rings on after the end";
        const double level = rms(wave.left, static_cast<std::size_t>(*onset));
        if (c.volume == 100 && c.tempo == 100) {
            fullLevel = level;
        } else if (c.volume == 50) {
            // Each render's reverb runs in its own synthesizer's time.
            EXPECT_NEAR(level / fullLevel, 0.5, 0.03);
        }
    }
}

TEST_F(WaveRenderTest, ALoopingRenderHoldsEachTurn) {
    RenderRequest r = request(songPath);
    r.to = 1000;
    r.loops = 3;
    ASSERT_EQ(renderToWave(r), Error::None);
    const Wave wave = readWave(r.wavPath);
    // Three turns of 1000 ms make 3000, and asserting that length first keeps the windows below,
    // the last ending at 2200 ms, inside the samples.
    ASSERT_GT(wave.left.size(), static_cast<std::size_t>(framesAt(3000)));
    for (const double turn : {0.0, 1000.0, 2000.0}) {
        EXPECT_GT(rms(wave.left, static_cast<std::size_t>(framesAt(turn)),
                      static_cast<std::size_t>(framesAt(turn + 200))),
                  kSound)
            << "the note at the start of the turn at " << turn;
    }
}

TEST_F(WaveRenderTest, RenderingLeavesTheMusicPlayingMeanwhileAlone) {
    ASSERT_EQ(send(openCommand()), 0U);
    ASSERT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
    const double before = rms(render(500));
    // Runs between two blocks of the live playback, at 500 ms of the song, so any disturbance
    // would show in what is rendered next.
    ASSERT_EQ(renderToWave(request(songPath)), Error::None);
    EXPECT_GT(before, kSound);
    EXPECT_GT(rms(render(600)), kSound) << "the note at 1000 ms still sounds on the shared synthesizer";
    // Still one bank on the shared synthesizer: the render loaded its instruments elsewhere.
    EXPECT_EQ(fluid_synth_sfcount(Synthesizer::shared()->synth()), 1);
    // Brings playback to 500 + 600 + 2000 = 3100 ms, just past the end of the song, so the
    // notification is due. Its frame near 3000 ms shows that the file render did not shift the
    // playing song's time.
    render(2000);
    ASSERT_EQ(window.received.size(), 1U);
    EXPECT_NEAR(static_cast<double>(window.received[0].frame), static_cast<double>(framesAt(3000)),
                static_cast<double>(framesAt(10)));
}

TEST_F(WaveRenderTest, ARenderAnswersWithItsErrors) {
    // A division with its top bit set, as in 0xE728, means SMPTE time instead of ticks per quarter
    // note.
    testing::writeFile(path("broken.mid"), testing::header(1, 2, 0xE728));
    // Each case changes one field of an otherwise usable request, so the error can be traced to
    // that field. The last case, with one loop, shows that the base request itself renders.
    const auto with = [this](auto change) {
        RenderRequest r = request(songPath);
        change(r);
        return renderToWave(r);
    };
    EXPECT_EQ(with([](RenderRequest& r) { r.loops = 0; }), Error::ParameterOutOfRange) << "a render must end";
    EXPECT_EQ(with([](RenderRequest& r) { r.loops = -2; }), Error::ParameterOutOfRange);
    EXPECT_EQ(with([](RenderRequest& r) { r.tempoPercent = 401; }), Error::ParameterOutOfRange);
    EXPECT_EQ(with([](RenderRequest& r) { r.tempoPercent = 24; }), Error::ParameterOutOfRange);
    EXPECT_EQ(with([](RenderRequest& r) { r.volumePercent = 101; }), Error::ParameterOutOfRange);
    // One millisecond past the end of the song. The controls are in range here, so it is the plan
    // that refuses it.
    EXPECT_EQ(with([](RenderRequest& r) { r.to = 3001; }), Error::ParameterOutOfRange);
    EXPECT_EQ(with([this](RenderRequest& r) { r.midiPath = path("missing.mid"); }), Error::FileNotFound);
    EXPECT_EQ(with([this](RenderRequest& r) { r.midiPath = path("broken.mid"); }), Error::SmpteDivision);
    EXPECT_EQ(with([this](RenderRequest& r) { r.wavPath = path("no/such/folder.wav"); }),
              Error::WaveUnwritable);
    EXPECT_EQ(with([this](RenderRequest& r) { r.wavPath = path(""); }), Error::WaveUnwritable) << "a folder";
    EXPECT_EQ(with([](RenderRequest& r) { r.loops = 1; }), Error::None);
}

}  // namespace
}  // namespace mci
