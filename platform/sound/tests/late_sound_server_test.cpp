// The real cue player against a real sound server that starts after the player's first cue: a
// PulseAudio server with a null sink whose monitor is recorded, the loudness read by sox.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "private_sound_server.h"
#include "sound/system_sound_cue.h"

namespace sound {
namespace {

using namespace std::chrono_literals;

constexpr auto kToneLength = 500ms;
// About -26 dBFS: the tone is written at a quarter of full scale.
constexpr double kHeard = 0.05;

// The server is made before the player's first cue: the sound server's client reads its
// environment then.
class LateSoundServerTest : public testing::SoundServerTest {
  protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // No ALSA device either until the server is up, whatever the machine has.
        noAlsaDevice_.emplace("ALSA_CONFIG_PATH", "/dev/null");
        testing::WriteTone(server_->folder() / "tone.wav", testing::kServerRate * kToneLength.count() / 1000,
                           8192);
    }
    [[nodiscard]] std::string tone() const { return (server_->folder() / "tone.wav").string(); }

  private:
    std::optional<test_support::ScopedEnv> noAlsaDevice_;
};

TEST_F(LateSoundServerTest, TheFirstCueAfterTheServerIsUpIsHeard) {
    SystemSoundCue cues;
    cues.play(tone());
    ASSERT_FALSE(cues.deviceOpen()) << "no sound server yet";
    const auto failed = std::chrono::steady_clock::now();

    ASSERT_TRUE(server_->start()) << "the sound server or its recording did not come up";
    std::this_thread::sleep_until(failed + CuePlayer::kRetryOpenAfter);
    cues.play(tone());
    EXPECT_TRUE(cues.deviceOpen());
    EXPECT_TRUE(cues.playing());
    // The tone, its way through the server, and a second of its tail.
    std::this_thread::sleep_for(kToneLength + 1s);
    server_->stopRecording();

    const double rms = testing::SoxRms(server_->recording());
    std::printf("RMS of the sink's recording: %.3f\n", rms);
    EXPECT_GT(rms, kHeard) << "the cue was not recorded from the sink";
}

}  // namespace
}  // namespace sound
