#include "sound/sdl_sound_cue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace sound {
namespace {

namespace fs = std::filesystem;

void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A mono 16-bit PCM wave of a quiet square tone.
void WriteWave(const fs::path& path, std::uint32_t frames, std::uint32_t rate = 22050) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t dataBytes = frames * 2;
    out << "RIFF";
    PutLittleEndian(out, 36 + dataBytes, 4);
    out << "WAVEfmt ";
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);  // PCM
    PutLittleEndian(out, 1, 2);  // mono
    PutLittleEndian(out, rate, 4);
    PutLittleEndian(out, rate * 2, 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, 16, 2);
    out << "data";
    PutLittleEndian(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        PutLittleEndian(out, (i / 50) % 2 == 0 ? 2000U : 0xF830U, 2);
    }
}

// Uses SDL's dummy device, which plays in real time without sound hardware.
class SdlSoundCueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_ = fs::temp_directory_path() / ("sound-cue-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        WriteWave(dir_ / "long.wav", 22050 * 5);
        WriteWave(dir_ / "other.wav", 22050 * 5);
        std::ofstream(dir_ / "broken.wav") << "RIFF-not-a-wave";
    }
    void TearDown() override { fs::remove_all(dir_); }

    [[nodiscard]] std::string file(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

// Waits, in real time, for the device to finish a cue; false when it still plays at the limit.
bool WaitUntilSilent(SdlSoundCue& cues, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (cues.playing()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A clock the test moves by hand; the cue's helper thread reads it too.
class ManualClock {
  public:
    [[nodiscard]] SdlSoundCue::Now now() {
        return [this] { return SdlSoundCue::Clock::time_point(SdlSoundCue::Clock::duration(ticks_.load())); };
    }
    void advance(std::chrono::milliseconds by) {
        ticks_ += std::chrono::duration_cast<SdlSoundCue::Clock::duration>(by).count();
    }

  private:
    std::atomic<SdlSoundCue::Clock::rep> ticks_{0};
};

TEST_F(SdlSoundCueTest, ANewCueCutsOffTheOnePlaying) {
    WriteWave(dir_ / "short.wav", 2205);  // 0.1 s
    SdlSoundCue cues;
    cues.play(file("long.wav"));
    EXPECT_TRUE(cues.playing());
    cues.play(file("short.wav"));
    EXPECT_TRUE(cues.playing());
    // Had the short cue been ignored, the 5 s one would still sound.
    EXPECT_TRUE(WaitUntilSilent(cues, std::chrono::milliseconds(2000)));
}

TEST_F(SdlSoundCueTest, DeviceClosesAfterTheCueHasBeenSilentLongEnoughAndReopensForTheNext) {
    WriteWave(dir_ / "short.wav", 2205);  // 0.1 s
    ManualClock clock;
    SdlSoundCue cues(clock.now());
    cues.play(file("short.wav"));
    EXPECT_TRUE(cues.deviceOpen());
    ASSERT_TRUE(WaitUntilSilent(cues, std::chrono::milliseconds(2000)));
    clock.advance(SdlSoundCue::kCloseAfterSilence - std::chrono::milliseconds(1));
    cues.closeIfIdle();
    EXPECT_TRUE(cues.deviceOpen()) << "not silent long enough yet";
    clock.advance(std::chrono::milliseconds(1));
    cues.closeIfIdle();
    EXPECT_FALSE(cues.deviceOpen());
    cues.play(file("long.wav"));
    EXPECT_TRUE(cues.playing());
}

TEST_F(SdlSoundCueTest, DeviceStaysOpenWhileACuePlays) {
    ManualClock clock;
    SdlSoundCue cues(clock.now());
    cues.play(file("long.wav"));
    clock.advance(SdlSoundCue::kCloseAfterSilence * 2);
    cues.closeIfIdle();
    EXPECT_TRUE(cues.deviceOpen());
    EXPECT_TRUE(cues.playing()) << "a 5 s cue is not cut off";
}

TEST_F(SdlSoundCueTest, MissingOrBrokenFilesPlayNothingAndStopTheCuePlaying) {
    for (const char* name : {"missing.wav", "broken.wav", ""}) {
        SdlSoundCue cues;
        cues.play(file("long.wav"));
        cues.play(file(name));
        EXPECT_FALSE(cues.playing()) << name;
    }
}

TEST_F(SdlSoundCueTest, NoSoundDevicePlaysNothing) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlSoundCue cues;
    cues.play(file("long.wav"));
    EXPECT_FALSE(cues.playing());
    cues.play(file("long.wav"));
    EXPECT_FALSE(cues.playing());
}

}  // namespace
}  // namespace sound
