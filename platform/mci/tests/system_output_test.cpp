/*
 * Checks that, without sound hardware or a reachable server, both the raw system output and the
 * service built on it report failure. The fixture skips machines that have /dev/snd and points
 * PULSE_SERVER at a socket path that does not exist; one test then starts the output directly, the
 * other sends command strings.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "audio_output.h"
#include "mci_errors.h"
#include "mci_service.h"
#include "midi_writer.h"
#include "scoped_env.h"

namespace mci {
namespace {

// Without a sound server or card the real output must fail at once rather than wait for a device.
class WithoutSoundServer : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::filesystem::exists("/dev/snd")) {
            GTEST_SKIP() << "this machine has a sound card";
        }
        // Held by the fixture, so the setting outlasts SetUp and covers the test body.
        noServer_.emplace("PULSE_SERVER", "unix:/nonexistent/tavoliere/native");
    }

  private:
    std::optional<test_support::ScopedEnv> noServer_;
};

TEST_F(WithoutSoundServer, TheSystemOutputRefusesToStart) {
    int calls = 0;
    const auto stream = systemAudioOutput().start(44100, [&calls](float*, float*, int) { ++calls; });
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(calls, 0);
}

TEST_F(WithoutSoundServer, TheSystemServiceFailsTheOpen) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string song = folder.path().toStdString() + "/song.mid";
    testing::writeFile(
        song,
        testing::midiFile(96, {testing::TrackWriter().noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack()}));
    EXPECT_EQ(systemService().sendString("open " + song + " type sequencer", nullptr),
              errorNumber(Error::NoSoundOutput));
    // The failed open must leave no device behind, so play answers DeviceNotOpen, not
    // NoSoundOutput again.
    EXPECT_EQ(systemService().sendString("play " + song + " from 0 notify", nullptr),
              errorNumber(Error::DeviceNotOpen));
}

}  // namespace
}  // namespace mci
