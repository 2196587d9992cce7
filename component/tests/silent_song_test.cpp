// The control with the real MIDI service, rendered offline: songs that sound nothing still play to
// their end and raise Completed there, over the whole song and over a range.
#include <gtest/gtest.h>
#include <sonarello/sonarello_ids.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mod_midi.h"
#include "offline_audio_output.h"
#include "scoped_env.h"
#include "sequencer_service.h"
#include "silent_songs.h"
#include "sonarello.h"

namespace sonarello::testing {
namespace {

constexpr int kRate = 44100;
// Time moves on in whole blocks, so events are stamped in steps of 256 / 44100 s, about 5.8 ms. A
// larger block could push a punctual event outside the 10 ms tolerance of the test.
constexpr int kBlockFrames = 256;

// Runs the real sequencer service against an output that the test itself pulls, so time is counted
// in rendered frames and does not depend on the speed of the machine.
class SilentSongTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        modMidi::resetState();
        modMidi::useServices(*service, &mci::shortPathName);
    }
    // Runs before the fixture's members are destroyed, so the engine is reset while the service it
    // was given still exists.
    void TearDown() override { modMidi::resetState(); }

    // Renders `milliseconds` and delivers the completions as the user-interface thread would; each
    // event with the millisecond at which it came, counted from the call.
    void render(double milliseconds) {
        // 2000 ms are 88200 frames, or 344.5 blocks; the loop rounds up and pulls 345.
        const auto frames = static_cast<std::int64_t>(std::llround(milliseconds * kRate / 1000.0));
        for (std::int64_t done = 0; done < frames; done += kBlockFrames) {
            const std::vector<float> block = output.pull(kBlockFrames);
            for (const float sample : block) {
                loudest = std::max(loudest, std::abs(sample));
            }
            // Advanced before the events are delivered, so an event is stamped with the end of the
            // block that caused it.
            clock += kBlockFrames;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
        }
    }

    std::unique_ptr<Sonarello> makeInstance() {
        auto instance = std::make_unique<Sonarello>();
        instance->InitProperties();
        QObject::connect(instance.get(), &components::Control::eventRaised,
                         [this](components::DispId id, components::Arguments& args) {
                             const double at = 1000.0 * static_cast<double>(clock) / kRate;
                             // Completed carries no arguments, so args[0] is read for the other
                             // ids alone.
                             events.emplace_back(id == eventid::kCompleted
                                                     ? "Completed"
                                                     : "MidiError " + std::to_string(args[0].toInt32()),
                                                 at);
                         });
        return instance;
    }

    QTemporaryDir folder;
    // Declared before the service that is built on it: members are destroyed in reverse order, so
    // the output outlives the service.
    mci::testing::OfflineAudioOutput output;
    std::unique_ptr<mci::Service> service = mci::createSequencerService(output);
    std::int64_t clock = 0;
    float loudest = 0;
    std::vector<std::pair<std::string, double>> events;

  private:
    // Unset unless a song asks for the organ-only bank, whatever the user chose, and put back after.
    test_support::ScopedEnv chosenBank_{"SONARELLO_SOUNDFONT", nullptr};
};

// One PlayFrom and PlayTo pair in milliseconds. 0 and 0 mean the whole song; 500 to 2000 has to
// end 1500 ms after the play.
struct Range {
    std::int32_t from;
    std::int32_t to;
    double endsAt;  // milliseconds after MidiPlay
};

TEST_F(SilentSongTest, EachPlaysItsSilenceAndCompletesOnTime) {
    const std::string organOnly = folder.filePath("organ-only.sf2").toStdString();
    mci::testing::writeFile(organOnly, mci::testing::organOnlyBank());
    const Range ranges[] = {{0, 0, mci::testing::kSilentSongMilliseconds}, {500, 2000, 1500}};
    for (const mci::testing::SilentSong& song : mci::testing::silentSongs()) {
        SCOPED_TRACE(song.what);
        if (song.onOrganOnlyBank) {
            ::setenv("SONARELLO_SOUNDFONT", organOnly.c_str(), 1);
        }
        const QString path = folder.filePath(QString::fromUtf8(song.fileName.data(), song.fileName.size()));
        mci::testing::writeFile(path.toStdString(), song.song);
        for (const Range& range : ranges) {
            SCOPED_TRACE(range.from);
            // A new instance for each range, so no property or handler is carried over from the
            // range before.
            auto midi = makeInstance();
            midi->putFileName(path);
            midi->putPlayFrom(range.from);
            midi->putPlayTo(range.to);
            events.clear();
            // Reset right before MidiPlay, because the event times are compared with milliseconds
            // since the play.
            clock = 0;
            loudest = 0;
            ASSERT_EQ(midi->MidiPlay(), 0);
            // Goes 500 ms past the expected end, so that a late Completed is still seen with its
            // time and a second one breaks the count below.
            render(range.endsAt + 500);
            ASSERT_EQ(events.size(), 1U) << (events.empty() ? "no event" : events[0].first);
            EXPECT_EQ(events[0].first, "Completed");
            EXPECT_NEAR(events[0].second, range.endsAt, 10.0);
            std::printf("%s, PlayFrom %d PlayTo %d: %s at %.1f ms\n", std::string(song.what).c_str(),
                        range.from, range.to, events[0].first.c_str(), events[0].second);
            EXPECT_LT(loudest, 1e-4F) << "it sounds nothing";
            EXPECT_FALSE(modMidi::state().MidiPlaying) << "without Repeat the completion closed it";
            midi->MidiStop();
        }
        ::unsetenv("SONARELLO_SOUNDFONT");
    }
}

}  // namespace
}  // namespace sonarello::testing
