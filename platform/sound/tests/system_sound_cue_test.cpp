// The cue device on the system's sound: through ALSA, recorded by its "file" device, when no
// sound server answers; through a private PulseAudio server whose null sink plays in real time.
#include "sound/system_sound_cue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cue_player.h"
#include "private_sound_server.h"
#include "system_cue_device.h"

namespace sound {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::WriteTone;

// A file that cannot be opened reads as an empty string, the same as one with no bytes in it.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls every 50 ms for about 5 s, then asks once more for the result. The condition is evaluated
// again after it has held, so it must be one that can be asked repeatedly and stays true.
template <typename Condition>
bool Eventually(Condition condition) {
    for (int i = 0; i < 100 && !condition(); ++i) {
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

// Lowest byte first, as RIFF fields are stored: 44100 is 0xAC44, so four bytes of it come out as
// 44 AC 00 00.
std::string LittleEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
    }
    return out;
}

// A PCM wave file whose data chunk says it holds declared bytes and holds samples.
void WriteWave(const fs::path& path, unsigned channels, unsigned bits, std::uint32_t rate,
               const std::string& samples, std::uint32_t declared) {
    const std::uint32_t align = channels * bits / 8;
    // The RIFF size counts what follows its own field: 4 bytes of "WAVE", 8 + 16 of the fmt chunk
    // and 8 of the data chunk's header make 36. Nothing compares declared with the size of
    // samples, so a header can promise more than the file holds.
    std::ofstream(path, std::ios::binary)
        << "RIFF" << LittleEndian(36 + declared, 4) << "WAVEfmt " << LittleEndian(16, 4) << LittleEndian(1, 2)
        << LittleEndian(channels, 2) << LittleEndian(rate, 4) << LittleEndian(rate * align, 4)
        << LittleEndian(align, 2) << LittleEndian(bits, 2) << "data" << LittleEndian(declared, 4) << samples;
}

// The values run 0, 7, 14 up to 245, then 1 at index 36, and repeat only after 251 bytes, so a
// lost, doubled or shifted block shows in a comparison. A shorter ramp is a prefix of a longer
// one.
std::string Ramp(std::size_t bytes) {
    std::string samples;
    for (std::size_t i = 0; i < bytes; ++i) {
        samples.push_back(static_cast<char>(i * 7 % 251));
    }
    return samples;
}

// No sound server answers: the cues go to ALSA's "file" device, which writes what it is given.
class AlsaCueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/alsa-cue-test-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        dir_ = folder;
        // Nothing creates this socket, so the PulseAudio client finds no server and the device has
        // to fall back on ALSA.
        noServer_.emplace("PULSE_SERVER", ("unix:" + (dir_ / "no-server").string()).c_str());
        defaultAlsaConfig_.emplace("ALSA_CONFIG_PATH", nullptr);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The samples the device was given while the cues played, once the device has closed.
    std::string played(const std::vector<std::string>& files) {
        const fs::path out = dir_ / "out.raw";
        {
            // The player lives in this inner scope so that it is destroyed, and its device closed,
            // before the file is read below. The raw format leaves out any header, so the file can
            // be compared with the samples byte for byte.
            CuePlayer cues(std::make_unique<SystemCueDevice>("file:'" + out.string() + "',raw"));
            for (const std::string& file : files) {
                cues.play(file);
                EXPECT_TRUE(cues.deviceOpen()) << "ALSA's file device did not open";
                // A new cue cuts off the one playing, so each has to end before the next starts or
                // its last samples would be missing.
                EXPECT_TRUE(Eventually([&cues] { return !cues.playing(); })) << file;
            }
        }
        return Contents(out);
    }

    fs::path dir_;
    // Restored when the fixture is destroyed, which is after TearDown has removed the folder.
    std::optional<test_support::ScopedEnv> noServer_;
    std::optional<test_support::ScopedEnv> defaultAlsaConfig_;
};

TEST_F(AlsaCueTest, TheDeviceIsGivenTheWholeFramesOfEachFileInItsOwnFormat) {
    struct Case {
        const char* name;
        unsigned channels;
        unsigned bits;
        std::uint32_t rate;
        std::string samples;
        std::uint32_t declared;
        std::string expected;
    };
    const std::string long16 = Ramp(44100 * 2 / 2);  // 0.5 s, many blocks
    // In the case cut short, a frame is 2 channels of 2 bytes, so 4003 bytes hold 1000 whole
    // frames: 4000 bytes are expected and the last 3 dropped, although the header declares 8000.
    const std::vector<Case> cases = {
        {"16-bit mono", 1, 16, 44100, long16, static_cast<std::uint32_t>(long16.size()), long16},
        {"8-bit stereo", 2, 8, 11025, Ramp(4410), 4410, Ramp(4410)},
        {"16-bit stereo at 48 kHz", 2, 16, 48000, Ramp(9600), 9600, Ramp(9600)},
        {"cut short within a frame", 2, 16, 22050, Ramp(4003), 8000, Ramp(4000)},
        {"zero-length data", 1, 16, 44100, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / "cue.wav";
        WriteWave(file, c.channels, c.bits, c.rate, c.samples, c.declared);
        EXPECT_EQ(played({file.string()}), c.expected);
    }
}

// One player takes all three files, so the output has to change format twice, to stereo and back,
// without losing the samples on either side of a change.
TEST_F(AlsaCueTest, FilesOfDifferentFormatsFollowEachOther) {
    WriteWave(dir_ / "mono.wav", 1, 16, 44100, Ramp(882), 882);
    WriteWave(dir_ / "stereo.wav", 2, 8, 8000, Ramp(1600), 1600);
    EXPECT_EQ(
        played({(dir_ / "mono.wav").string(), (dir_ / "stereo.wav").string(), (dir_ / "mono.wav").string()}),
        Ramp(882) + Ramp(1600) + Ramp(882));
}

TEST_F(AlsaCueTest, BrokenFilesGiveTheDeviceNothing) {
    std::ofstream(dir_ / "broken.wav") << "RIFF-not-a-wave";
    // The header carries the same PCM tag as the other files; it is the 32-bit sample width that
    // WaveReader does not take.
    WriteWave(dir_ / "float.wav", 1, 32, 44100, Ramp(800), 800);
    EXPECT_EQ(played({(dir_ / "broken.wav").string(), (dir_ / "float.wav").string(),
                      (dir_ / "missing.wav").string()}),
              "");
}

TEST_F(AlsaCueTest, NoSoundDevicePlaysNothing) {
    WriteWave(dir_ / "cue.wav", 1, 16, 44100, Ramp(882), 882);
    CuePlayer cues(std::make_unique<SystemCueDevice>("no-such-device"));
    for (int i = 0; i < 2; ++i) {
        cues.play((dir_ / "cue.wav").string());
        EXPECT_FALSE(cues.deviceOpen());
        EXPECT_FALSE(cues.playing());
    }
}

// A private PulseAudio server: its null sink takes the samples in real time, and is recorded.
class PulseCueTest : public testing::SoundServerTest {
  protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        // GTEST_SKIP and a failed ASSERT return only from the base SetUp, not from this one. Going
        // on after a skip would use server_ while it is still null.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(server_->start()) << "the sound server or its recording did not come up";
        // A quiet square tone, 5 s long, and a loud one.
        WriteTone(file("long.wav"), 22050 * 5, 2000, 22050);
        WriteTone(file("other.wav"), 22050 * 5, 2000, 22050);
        // 16384 is half of full scale, so this square wave has an RMS of about 0.5 while it
        // sounds; the quiet tones, at 2000, have about 0.06.
        WriteTone(file("loud.wav"), 44100 * 5, 16384);
        std::ofstream(file("broken.wav")) << "RIFF-not-a-wave";
    }
    [[nodiscard]] std::string file(const char* name) const { return (server_->folder() / name).string(); }
};

TEST_F(PulseCueTest, ACuePlaysAndANewCueTakesItsPlace) {
    SystemSoundCue cues;
    cues.play(file("long.wav"));
    EXPECT_TRUE(cues.playing());
    cues.play(file("other.wav"));
    EXPECT_TRUE(cues.playing());
}

TEST_F(PulseCueTest, DeviceClosesAfterTheCueHasEndedAndReopensForTheNext) {
    WriteTone(file("short.wav"), 2205, 2000, 22050);  // 0.1 s
    SystemSoundCue cues;
    cues.play(file("short.wav"));
    EXPECT_TRUE(cues.deviceOpen());
    // Eventually; the cue and the silence after it take about 1.1 s.
    for (int i = 0; i < 100 && cues.deviceOpen(); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_FALSE(cues.deviceOpen());
    cues.play(file("long.wav"));
    EXPECT_TRUE(cues.playing());
}

TEST_F(PulseCueTest, DeviceStaysOpenWhileACuePlays) {
    SystemSoundCue cues;
    cues.play(file("long.wav"));
    // Long enough for the device to have closed if the time since the cue began counted as
    // silence, yet shorter than the 5 s tone.
    std::this_thread::sleep_for(SystemSoundCue::kCloseAfterSilence * 2);
    EXPECT_TRUE(cues.playing()) << "a 5 s cue is not cut off";
}

TEST_F(PulseCueTest, MissingOrBrokenFilesPlayNothingAndStopTheCuePlaying) {
    for (const char* name : {"missing.wav", "broken.wav", ""}) {
        // A new player for each name, so that every bad file meets a cue that is playing.
        SystemSoundCue cues;
        cues.play(file("long.wav"));
        cues.play(file(name));
        EXPECT_FALSE(cues.playing()) << name;
    }
}

TEST_F(PulseCueTest, ACueIsHeardAndStopsPromptlyWhenCutOff) {
    {
        SystemSoundCue cues;
        cues.play(file("loud.wav"));
        std::this_thread::sleep_for(1s);
        cues.play(file("broken.wav"));
        EXPECT_FALSE(cues.playing());
        // The device stays open: the recording's end is the silence after the cut-off.
        std::this_thread::sleep_for(700ms);
        // Waits for the recorder to exit, so sox reads a finished file, and comes before the
        // player leaves its scope.
        server_->stopRecording();
    }
    const double heard = testing::SoxRms(server_->recording());
    const double tail = testing::SoxRms(server_->recording(), "trim -0.5");
    std::printf("RMS of the recording: %.3f, of its last 0.5 s: %.4f\n", heard, tail);
    // Silence around the tone lowers the figure for the whole file: 1 s at 0.5 within a 2 s
    // recording still gives about 0.35.
    EXPECT_GT(heard, 0.05) << "the cue was not heard";
    // SoxRms gives -1 when it reads no amplitude, which would pass the upper limit below.
    EXPECT_GE(tail, 0) << "sox read no tail";
    EXPECT_LT(tail, 0.001) << "the cue went on after it was cut off";
}

}  // namespace
}  // namespace sound
