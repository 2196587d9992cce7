// Plays a steady tone through a private PulseAudio server with a null sink and measures the
// recording of its monitor, as a user hears it: a loop's seams without gap and its length, a faster
// tempo at the same pitch, and half the volume 6 dB down.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio_output.h"
#include "mci_service.h"
#include "midi_writer.h"
#include "private_sound_server.h"
#include "scoped_env.h"
#include "sequencer_service.h"
#include "sound/wave_reader.h"
#include "sound_font_builder.h"
#include "synthesizer.h"

namespace mci {
namespace {

using testing::TrackWriter;

constexpr int kRate = 44100;
constexpr int kWindow = kRate / 100;  // 10 ms
constexpr std::uint8_t kKey = 60;     // the sample's own pitch
// The bank's sample is a sawtooth of 2000 / 37 points at 22050 Hz.
constexpr double kPitch = 22050.0 * 37 / 2000;
constexpr std::uint8_t kMarker = 0x06;
// A play of a few seconds, its end told, and the recording's last second.
constexpr std::chrono::seconds kPlayPatience{10};
// How far a recorded length may stray, in milliseconds: a machine busy with other tests can
// stretch what the server records.
constexpr double kRecordedSlack = 150;

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "platform_mci_real_playback_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The recording's 16-bit samples, through the cue player's own reader: it reads the data chunk to
// the file's end whatever size the recorder left in the header.
std::vector<float> readRecording(const std::filesystem::path& path) {
    std::vector<float> samples;
    const std::unique_ptr<sound::WaveReader> reader = sound::WaveReader::open(path.string());
    if (!reader || reader->format().bitsPerSample != 16) {
        return samples;
    }
    constexpr std::size_t kFrames = 4096;
    const std::size_t frameBytes = reader->format().frameBytes();
    std::vector<char> block(kFrames * frameBytes);
    while (const std::size_t frames = reader->read(block.data(), kFrames)) {
        for (std::size_t at = 0; at < frames * frameBytes; at += 2) {
            std::int16_t sample = 0;
            std::memcpy(&sample, block.data() + at, 2);
            samples.push_back(static_cast<float>(sample) / 32768.0F);
        }
    }
    return samples;
}

double rms(const std::vector<float>& samples, std::size_t begin, std::size_t end) {
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) {
        sum += double{samples[i]} * samples[i];
    }
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

// The RMS of each 10 ms window.
std::vector<double> windowLevels(const std::vector<float>& samples) {
    std::vector<double> levels;
    for (std::size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
        levels.push_back(rms(samples, at, at + kWindow));
    }
    return levels;
}

// The stretches of windows louder than `fraction` of the loudest, in windows, gaps under 50 ms
// bridged.
std::vector<std::pair<std::size_t, std::size_t>> soundingStretches(const std::vector<double>& levels,
                                                                   double fraction) {
    const double level = fraction * *std::max_element(levels.begin(), levels.end());
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] <= level) {
            continue;
        }
        if (!stretches.empty() && i - stretches.back().second < 5) {
            stretches.back().second = i + 1;
        } else {
            stretches.emplace_back(i, i + 1);
        }
    }
    return stretches;
}

// The frequency between 200 and 1000 Hz (in 1 Hz steps) where the samples are strongest.
double strongestFrequency(const std::vector<float>& samples, std::size_t begin, std::size_t end) {
    double best = 0;
    double strongest = -1;
    for (int hertz = 200; hertz <= 1000; ++hertz) {
        const double step = 2 * std::numbers::pi * hertz / kRate;
        double re = 0;
        double im = 0;
        for (std::size_t i = begin; i < end; ++i) {
            re += samples[i] * std::cos(step * static_cast<double>(i));
            im += samples[i] * std::sin(step * static_cast<double>(i));
        }
        if (re * re + im * im > strongest) {
            strongest = re * re + im * im;
            best = hertz;
        }
    }
    return best;
}

// Notes when each play's end arrives.
class EndWindow final : public QObject {
  public:
    int ends = 0;

  protected:
    bool event(QEvent* event) override {
        if (event->type() == NotifyEvent::eventType()) {
            ++ends;
            return true;
        }
        return QObject::event(event);
    }
};

// Notes held one after the other from each start to the next, at 96 ticks a beat at 120 bpm (tick
// 96 is 500 ms); with `loop`, loopStart and loopEnd markers at the second and third notes' starts.
testing::Bytes heldNotes(const std::vector<int>& noteStarts, int end, bool loop) {
    TrackWriter track;
    track.tempo(0, 500000);
    int at = 0;
    for (std::size_t i = 0; i < noteStarts.size(); ++i) {
        const int next = i + 1 < noteStarts.size() ? noteStarts[i + 1] : end;
        if (loop && (i == 1 || i == 2)) {
            track.text(noteStarts[i] - at, kMarker, i == 1 ? "loopStart" : "loopEnd");
            at = noteStarts[i];
        }
        track.noteOn(noteStarts[i] - at, 0, kKey).noteOff(next - noteStarts[i], 0, kKey);
        at = next;
    }
    return testing::midiFile(96, {track.endOfTrack()});
}

class RealPlaybackTest : public sound::testing::SoundServerTest {
  protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        application();
        ASSERT_TRUE(server_->start()) << "the sound server or its recording did not come up";
        songPath_ = (server_->folder() / "song.mid").string();
        // One steady tone with no envelope: it sounds at one level from its note-on to its note-off.
        testing::SoundFontBuilder bank;
        bank.preset("tone", 0, 0, {{bank.instrument("tone", {{bank.sample("tone", 4096)}})}});
        const std::string bankPath = (server_->folder() / "tone.sf2").string();
        testing::writeFile(bankPath, bank.file());
        bank_.emplace("SONARELLO_SOUNDFONT", bankPath.c_str());
    }

    // Opens `song`, without reverb and chorus so that the sound ends with its note.
    void open(const testing::Bytes& song) {
        testing::writeFile(songPath_, song);
        ASSERT_EQ(service_->sendString("open " + songPath_ + " type sequencer", nullptr), 0U);
        fluid_synth_reverb_on(Synthesizer::shared()->synth(), -1, 0);
        fluid_synth_chorus_on(Synthesizer::shared()->synth(), -1, 0);
    }

    // Sends each command, then waits for the play's end; the wall time from the play to its end.
    double playToEnd(const std::string& play) {
        EndWindow window;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(service_->sendString("play " + songPath_ + " " + play + " notify", &window), 0U);
        const auto deadline = start + kPlayPatience;
        while (window.ends == 0 && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(window.ends, 1) << "the play's end did not arrive";
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Lets the last note's release fall silent before the next play.
    static void waitForSilence() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        while (std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void send(const std::string& command) { ASSERT_EQ(service_->sendString(command, nullptr), 0U); }

    // The recording, once the server has played out what it holds and the device is closed.
    std::vector<float> recording() {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        service_->sendString("close " + songPath_, nullptr);
        service_->sendString("status " + songPath_ + " mode", nullptr);  // cuts any ring-out
        server_->stopRecording();
        return readRecording(server_->recording());
    }

    std::string songPath_;
    std::unique_ptr<Service> service_ = createSequencerService(systemAudioOutput());

  private:
    std::optional<test_support::ScopedEnv> bank_;
};

TEST_F(RealPlaybackTest, ALoopTurnsWithoutAGapAndLastsItsSections) {
    // 400 ms before the loop, a section of 500 ms, 300 ms after it.
    open(heldNotes({0, 77, 173}, 230, true));
    playToEnd("from 0 loops 3");
    const std::vector<double> levels = windowLevels(recording());
    const auto held = soundingStretches(levels, 0.75);
    ASSERT_EQ(held.size(), 1U) << "one held sound";
    const auto [first, last] = held[0];
    // A turn too few or too many is 500 ms away.
    EXPECT_NEAR(static_cast<double>(last - first) * 10, 400 + 3 * 500 + 300, kRecordedSlack);
    const double loud = *std::max_element(levels.begin(), levels.end());
    for (std::size_t i = first; i < last; ++i) {
        EXPECT_GT(levels[i], loud / 4) << "a gap " << static_cast<double>(i - first) * 10 << " ms in";
    }
}

TEST_F(RealPlaybackTest, DoubleTempoEndsInHalfTheTimeAtTheSamePitch) {
    open(heldNotes({0}, 768, false));  // one note of 4 s
    const double normal = playToEnd("from 0 to 1000");
    waitForSilence();
    send("set " + songPath_ + " tempo to 200");
    const double fast = playToEnd("from 0");
    const std::vector<float> sound = recording();
    const auto stretches = soundingStretches(windowLevels(sound), 0.75);
    ASSERT_EQ(stretches.size(), 2U);
    // The end never comes early; on a loaded machine the sound server and this loop may bring it
    // late, so the recording's length is what measures the tempo.
    EXPECT_GT(normal, 1.0 - 0.15);
    EXPECT_LT(normal, 1.0 + 0.6);
    EXPECT_GT(fast, 2.0 - 0.15) << "4 s of song at 200 %";
    EXPECT_LT(fast, 2.0 + 0.6) << "4 s of song at 200 %";
    EXPECT_NEAR(static_cast<double>(stretches[1].second - stretches[1].first) * 10, 2000, kRecordedSlack)
        << "150 % would sound 2667 ms, 100 % 4000 ms";
    const auto middle = [&sound](std::pair<std::size_t, std::size_t> stretch) {
        const std::size_t at = (stretch.first + stretch.second) / 2 * kWindow;
        return strongestFrequency(sound, at - kRate / 4, at + kRate / 4);
    };
    const double pitch = middle(stretches[0]);
    EXPECT_NEAR(pitch, kPitch, 2);
    EXPECT_NEAR(middle(stretches[1]), pitch, 2);
}

TEST_F(RealPlaybackTest, HalfTheVolumeIsSixDecibelsDown) {
    open(heldNotes({0}, 96, false));  // one note of 500 ms
    playToEnd("from 0");
    waitForSilence();
    send("setaudio " + songPath_ + " volume to 50");
    playToEnd("from 0");
    const std::vector<float> sound = recording();
    const auto stretches = soundingStretches(windowLevels(sound), 0.25);
    ASSERT_EQ(stretches.size(), 2U);
    // The held part of each note, past its attack and before its release.
    const auto held = [&sound](std::pair<std::size_t, std::size_t> stretch) {
        return rms(sound, (stretch.first + 5) * kWindow, (stretch.second - 5) * kWindow);
    };
    EXPECT_NEAR(held(stretches[1]) / held(stretches[0]), 0.5, 0.03);
}

}  // namespace
}  // namespace mci
