#pragma once

// What the service's tests share: the application, a song of known notes, a window that notes when
// each completion arrives, and a fixture that renders through an offline output.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mci_service.h"
#include "midi_writer.h"
#include "offline_audio_output.h"
#include "scoped_env.h"
#include "sequencer_service.h"
#include "synthesizer.h"

namespace mci {

inline constexpr int kRate = 44100;
inline constexpr int kBlockFrames = 128;
inline constexpr double kSilence = 1e-4;
inline constexpr double kSound = 5e-3;

inline QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "platform_mci_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

inline std::int64_t framesAt(double milliseconds) { return std::llround(milliseconds * kRate / 1000.0); }

// A song at 120 bpm for four beats, then 240 bpm, 96 ticks per beat, so tick 384 is at 2000 ms and
// the end (tick 768) at 3000 ms. Short piano notes start at ticks 0, 192, 480 and 576, that is at
// 0, 1000, 2250 and 2500 ms.
inline testing::Bytes testSong() {
    testing::TrackWriter conductor;
    conductor.tempo(0, 500000).tempo(384, 250000).endOfTrack(384);
    testing::TrackWriter piano;
    piano.program(0, 0, 0)
        .noteOn(0, 0, 72)
        .noteOff(48, 0, 72)
        .noteOn(144, 0, 72)
        .noteOff(48, 0, 72)
        .noteOn(240, 0, 76)
        .noteOff(48, 0, 76)
        .noteOn(48, 0, 79)
        .noteOff(48, 0, 79)
        .endOfTrack(144);
    return testing::midiFile(96, {conductor, piano});
}
inline constexpr double kSongMilliseconds = 3000;

// Receives the service's completions and texts and notes the rendered frame at which each arrived.
class NotifyWindow final : public QObject {
  public:
    struct Received {
        std::uint32_t outcome;
        std::uint32_t deviceId;
        std::int64_t frame;
    };
    struct ReceivedText {
        TextEvent::Kind kind;
        std::string text;
        std::int32_t milliseconds;
        std::int64_t frame;
    };
    explicit NotifyWindow(const std::int64_t& clock) : clock_(clock) {}
    std::vector<Received> received;
    std::vector<ReceivedText> texts;

  protected:
    bool event(QEvent* event) override {
        if (event->type() == TextEvent::eventType()) {
            const auto& text = static_cast<const TextEvent&>(*event);
            texts.push_back({text.kind(), text.text(), text.milliseconds(), clock_});
            return true;
        }
        if (event->type() != NotifyEvent::eventType()) {
            return QObject::event(event);
        }
        const auto& notify = static_cast<const NotifyEvent&>(*event);
        received.push_back({notify.outcome(), notify.deviceId(), clock_});
        return true;
    }

  private:
    const std::int64_t& clock_;
};

class ServiceFixture : public ::testing::Test {
  protected:
    // An open names its bank on the application for good: no case may see an earlier one's.
    void SetUp() override {
        application().setProperty(kSoundFontProperty, QVariant());
        ASSERT_TRUE(folder_.isValid());
        songPath = folder_.path().toStdString() + "/song.mid";
        testing::writeFile(songPath, testSong());
    }
    void TearDown() override { application().setProperty(kSoundFontProperty, QVariant()); }

    std::uint32_t send(const std::string& command, QObject* target = nullptr) {
        return service->sendString(command, target);
    }

    std::string path(const std::string& name) const { return folder_.path().toStdString() + "/" + name; }

    // Renders `milliseconds` of sound in small blocks, delivering posted events after each block as
    // the user-interface thread would. Returns the left channel.
    std::vector<float> render(double milliseconds) {
        std::vector<float> rendered;
        for (std::int64_t left = framesAt(milliseconds); left > 0; left -= kBlockFrames) {
            const std::vector<float> block =
                output.pull(static_cast<int>(std::min<std::int64_t>(left, kBlockFrames)));
            rendered.insert(rendered.end(), block.begin(), block.end());
            clock += static_cast<std::int64_t>(block.size());
            deliverEvents();
        }
        return rendered;
    }

    static void deliverEvents() {
        // Twice: once to the relay, once from it to the window.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }

    static double rms(const std::vector<float>& samples, std::size_t begin = 0, std::size_t end = SIZE_MAX) {
        end = std::min(end, samples.size());
        double sum = 0;
        for (std::size_t i = begin; i < end; ++i) {
            sum += double{samples[i]} * samples[i];
        }
        return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
    }

    static std::optional<std::int64_t> firstSound(const std::vector<float>& samples) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (std::abs(samples[i]) > 1e-3F) {
                return static_cast<std::int64_t>(i);
            }
        }
        return std::nullopt;
    }

    // The reverb's delays are modulated in the synthesizer's own time, which no two renders share:
    // without it and the chorus, renders of the same notes compare frame for frame, and a note's
    // sound ends with its release.
    static void turnEffectsOff() {
        fluid_synth_reverb_on(Synthesizer::shared()->synth(), -1, 0);
        fluid_synth_chorus_on(Synthesizer::shared()->synth(), -1, 0);
    }

    // The first frame from which everything stays below `level`.
    static std::size_t silentFrom(const std::vector<float>& samples, float level) {
        std::size_t from = samples.size();
        while (from > 0 && std::abs(samples[from - 1]) < level) {
            --from;
        }
        return from;
    }

    std::string openCommand() const { return "open " + songPath + " type sequencer"; }

    testing::OfflineAudioOutput output;
    std::unique_ptr<Service> service = createSequencerService(output);
    std::string songPath;
    std::int64_t clock = 0;
    NotifyWindow window{clock};

  private:
    // The user's own bank would change which bank each open takes.
    test_support::ScopedEnv noChosenBank_{"SONARELLO_SOUNDFONT", nullptr};
    QTemporaryDir folder_;
};

}  // namespace mci
