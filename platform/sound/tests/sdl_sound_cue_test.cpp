/*
 * Plays generated wave files through SdlSoundCue on SDL's dummy driver and checks what playing()
 * and deviceOpen() report. SetUp names the driver in the environment before a test makes its
 * player, and writes the files into a folder of the process's own, which TearDown removes. The
 * timing is real, so the lengths of the files matter: the long ones must outlast the checks made
 * on them.
 */
#include "sound/sdl_sound_cue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace sound {
namespace {

namespace fs = std::filesystem;

// Lowest byte first, as RIFF wants it on any machine: 2000 is 0x07D0 and goes out as D0 07.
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
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36, plus the samples.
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
        // 0xF830 is -2000 as a 16-bit sample, so the tone swings evenly around zero, changing sign
        // every 50 frames.
        PutLittleEndian(out, (i / 50) % 2 == 0 ? 2000U : 0xF830U, 2);
    }
}

// Uses SDL's dummy device, which plays in real time without sound hardware.
class SdlSoundCueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set anew for each test, since NoSoundDevicePlaysNothing leaves another driver name
        // behind.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_ = fs::temp_directory_path() / ("sound-cue-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Five seconds at the default rate of 22050 frames a second.
        WriteWave(dir_ / "long.wav", 22050 * 5);
        WriteWave(dir_ / "other.wav", 22050 * 5);
        std::ofstream(dir_ / "broken.wav") << "RIFF-not-a-wave";
    }
    void TearDown() override { fs::remove_all(dir_); }

    [[nodiscard]] std::string file(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(SdlSoundCueTest, ACuePlaysAndANewCueTakesItsPlace) {
    SdlSoundCue cues;
    cues.play(file("long.wav"));
    EXPECT_TRUE(cues.playing());
    cues.play(file("other.wav"));
    EXPECT_TRUE(cues.playing());
}

TEST_F(SdlSoundCueTest, DeviceClosesAfterTheCueHasEndedAndReopensForTheNext) {
    WriteWave(dir_ / "short.wav", 2205);  // 0.1 s
    SdlSoundCue cues;
    cues.play(file("short.wav"));
    EXPECT_TRUE(cues.deviceOpen());
    // Eventually; the cue and the silence after it take about 1.1 s.
    for (int i = 0; i < 100 && cues.deviceOpen(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(cues.deviceOpen());
    cues.play(file("long.wav"));
    EXPECT_TRUE(cues.playing());
}

TEST_F(SdlSoundCueTest, DeviceStaysOpenWhileACuePlays) {
    SdlSoundCue cues;
    cues.play(file("long.wav"));
    // Sleeps past the closing delay while the cue still sounds, so a device closed by elapsed time
    // alone would fail here.
    std::this_thread::sleep_for(SdlSoundCue::kCloseAfterSilence * 2);
    EXPECT_TRUE(cues.playing()) << "a 5 s cue is not cut off";
}

TEST_F(SdlSoundCueTest, MissingOrBrokenFilesPlayNothingAndStopTheCuePlaying) {
    for (const char* name : {"missing.wav", "broken.wav", ""}) {
        // A new player for each name, so that no earlier result carries over.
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
    // Asks the same player again, to show that a failed open leaves it usable and still silent.
    cues.play(file("long.wav"));
    EXPECT_FALSE(cues.playing());
}

}  // namespace
}  // namespace sound
