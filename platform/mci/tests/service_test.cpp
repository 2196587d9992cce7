/*
 * Drives the sequencer service through its text commands and checks the error numbers, the
 * rendered sound, the completion events and the state of the shared synthesizer. In the playing
 * tests an open is followed by a play and then by render(), which pulls frames from the offline
 * output, advances `clock` and delivers posted events. Song time therefore moves with the rendered
 * frames and not with the wall clock, and a completion's frame can be compared with a position in
 * the song. The song builders at the top write small MIDI files whose times follow from their
 * ticks, and the helpers after them read presets and channel instruments straight from FluidSynth.
 * That synthesizer is reached through Synthesizer::shared(), so instruments, voices or banks left
 * by one open could show up in the next.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "mci_errors.h"
#include "midi_writer.h"
#include "offline_audio_output.h"
#include "sequencer_service.h"
#include "service_fixture.h"
#include "silent_songs.h"
#include "sound_font_builder.h"
#include "sound_font_loader.h"
#include "synthesizer.h"

namespace mci {
namespace {

using testing::TrackWriter;

// A note on `channel` at the start, with no program change: it must sound on the channel's General
// MIDI default. Then, at 1000 ms, program 40 and another note.
testing::Bytes songWithoutProgramChange(std::uint8_t channel) {
    // Times given to the writer are deltas. At 96 ticks per beat and 500000 microseconds per beat,
    // 96 ticks last 500 ms: the first note ends at 500 ms, the program change falls 96 ticks later
    // at 1000 ms, and the second note ends at 1500 ms.
    TrackWriter track;
    track.tempo(0, 500000)
        .noteOn(0, channel, 48)
        .noteOff(96, channel, 48)
        .program(96, channel, 40)
        .noteOn(0, channel, 60)
        .noteOff(96, channel, 60)
        .endOfTrack();
    return testing::midiFile(96, {track});
}

// Channel 0 on program 33 from the start.
testing::Bytes songWithProgramChange() {
    // The note starts at 0 and lasts 96 ticks, 500 ms; the end of track 96 ticks later makes the
    // song 1000 ms long. Its program change comes before the note at the same tick, so the default
    // piano is not needed.
    TrackWriter track;
    track.tempo(0, 500000).program(0, 0, 33).noteOn(0, 0, 40).noteOff(96, 0, 40).endOfTrack(96);
    return testing::midiFile(96, {track});
}

// FluidSynth keeps percussion presets in bank 128, so the standard kit on MIDI channel 10 (index
// 9) reads back as the pair {128, 0}.
constexpr int kDrumBank = 128;

// Two minutes of channel 1 switching between the piano and the strings before each of its notes,
// every 250 ms (480 program changes), over a drum beat.
testing::Bytes programSwitches() {
    TrackWriter track;
    track.tempo(0, 500000);
    // Each step is 40 ticks of notes plus 8 ticks up to an empty text event, 48 ticks or 250 ms in
    // all. The text event carries the last 8 ticks, so the following step starts on the 250 ms
    // grid and 480 steps add up to 120000 ms. Even steps use program 0 and odd ones 48: step 400,
    // at 100000 ms, is a piano step.
    for (int step = 0; step < 480; ++step) {
        track.program(0, 0, step % 2 == 0 ? 0 : 48)
            .noteOn(0, 0, static_cast<std::uint8_t>(60 + step % 12))
            .noteOn(0, 9, 36)
            .noteOff(40, 0, static_cast<std::uint8_t>(60 + step % 12))
            .noteOff(0, 9, 36)
            .event(8, {0xFF, 0x01, 0x00});
    }
    return testing::midiFile(96, {track.endOfTrack()});
}

// The bank and program of every preset the synthesizer has loaded.
std::set<std::pair<int, int>> loadedPresets() {
    // A set, so the result does not depend on the order of the fonts or of their presets. A preset
    // present in two loaded fonts appears once; tests that care about leftover fonts also check
    // fluid_synth_sfcount().
    std::set<std::pair<int, int>> presets;
    fluid_synth_t* synth = Synthesizer::shared()->synth();
    for (int i = 0; i < fluid_synth_sfcount(synth); ++i) {
        fluid_sfont_t* font = fluid_synth_get_sfont(synth, i);
        // The font itself holds the iteration position, so it has to be rewound before the presets
        // are walked; the walk ends when the next preset is null.
        fluid_sfont_iteration_start(font);
        while (fluid_preset_t* preset = fluid_sfont_iteration_next(font)) {
            presets.emplace(fluid_preset_get_banknum(preset), fluid_preset_get_num(preset));
        }
    }
    return presets;
}

// The bank and program of the instrument that `channel` of the shared synthesizer holds.
std::optional<std::pair<int, int>> instrumentOn(int channel) {
    fluid_preset_t* preset = fluid_synth_get_channel_preset(Synthesizer::shared()->synth(), channel);
    // A channel with no preset gives a null pointer. Returning nullopt keeps "no instrument" apart
    // from bank 0, program 0, which is the piano.
    if (preset == nullptr) {
        return std::nullopt;
    }
    return std::pair{fluid_preset_get_banknum(preset), fluid_preset_get_num(preset)};
}

// Channels that hold an instrument, other than `except`.
std::vector<int> otherChannelsHoldingAnInstrument(int except) {
    std::vector<int> holding;
    for (int channel = 0; channel < kMidiChannels; ++channel) {
        // An `except` of -1 matches no channel, so the same helper then reports on the whole range
        // from 0 to kMidiChannels - 1.
        if (channel != except && instrumentOn(channel)) {
            holding.push_back(channel);
        }
    }
    return holding;
}

// Gives these tests a suite name of their own and adds nothing to the fixture. GoogleTest builds a
// new fixture object per test, so `clock` starts at 0 and `service` is newly created.
class ServiceTest : public ServiceFixture {};

TEST_F(ServiceTest, SilentBeforePlaySoundingWhilePlaying) {
    ASSERT_EQ(send(openCommand()), 0U);
    // Rendering between the open and the play shows that opening alone sounds no note. kSilence
    // (1e-4) and kSound (5e-3) lie a factor of 50 apart, so a faint residue passes neither check.
    EXPECT_LT(rms(render(300)), kSilence);
    ASSERT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
    EXPECT_GT(rms(render(400)), kSound);
}

TEST_F(ServiceTest, CloseSilencesAndTheNextOpenStartsSilent) {
    ASSERT_EQ(send(openCommand()), 0U);
    ASSERT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
    // The first note lasts 48 ticks, 250 ms, so at 200 ms it is still held and the close has to
    // cut a sounding note. The silence after the second open then shows that no tail of it is
    // carried over.
    ASSERT_GT(rms(render(200)), kSound);
    ASSERT_EQ(send("close " + songPath), 0U);
    EXPECT_FALSE(output.streaming());
    ASSERT_EQ(send(openCommand()), 0U);
    EXPECT_LT(rms(render(300)), kSilence);
}

TEST_F(ServiceTest, PlayRunsToTheMusicalEndAndNotifiesThere) {
    ASSERT_EQ(send(openCommand()), 0U);
    ASSERT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
    // The extra 500 ms leave room for a late completion to arrive and fail the frame check, rather
    // than be missed.
    render(kSongMilliseconds + 500);
    ASSERT_EQ(window.received.size(), 1U);
    EXPECT_EQ(window.received[0].outcome, kNotifySuccessful);
    EXPECT_NE(window.received[0].deviceId, 0U);
    // Nothing was rendered before the play, so the completion's frame is also its distance from
    // the start: 3000 ms is 132300 frames, give or take 882. Events are delivered after blocks of
    // up to 128 frames, about 2.9 ms, which the tolerance has to cover.
    EXPECT_NEAR(static_cast<double>(window.received[0].frame),
                static_cast<double>(framesAt(kSongMilliseconds)), static_cast<double>(framesAt(20)));
}

// Positions are in song milliseconds. The expected onset in the rendered sound is
// firstNoteMilliseconds - from, and the expected completion is at to - from. For {1750, 2400,
// 2250} that is an onset at 500 ms (frame 22050) and an end at 650 ms (frame 28665).
struct RangeCase {
    int from;
    int to;
    double firstNoteMilliseconds;  // the first note at or after `from`
};

TEST_F(ServiceTest, RangePlayStartsAndEndsOnTheAskedPositions) {
    const RangeCase cases[] = {
        {0, 700, 0},         // from the start
        {1750, 2400, 2250},  // across the tempo change
        {2100, 2700, 2250},  // after it, between ticks
        {600, 1200, 1000},
    };
    ASSERT_EQ(send(openCommand()), 0U);
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.from);
        window.received.clear();
        // `clock` keeps counting from case to case, so completion frames are measured from here,
        // while firstSound() already counts from the start of its own render. Clearing `received`
        // above makes the count of one below refer to this range.
        const std::int64_t start = clock;
        ASSERT_EQ(send("play " + songPath + " from " + std::to_string(c.from) + " to " +
                           std::to_string(c.to) + " notify",
                       &window),
                  0U);
        const std::vector<float> sound = render(c.to - c.from + 100);
        const std::optional<std::int64_t> onset = firstSound(sound);
        ASSERT_TRUE(onset.has_value());
        EXPECT_NEAR(static_cast<double>(*onset),
                    static_cast<double>(framesAt(c.firstNoteMilliseconds - c.from)),
                    static_cast<double>(framesAt(10)));
        ASSERT_EQ(window.received.size(), 1U);
        EXPECT_EQ(window.received[0].outcome, kNotifySuccessful);
        EXPECT_NEAR(static_cast<double>(window.received[0].frame - start),
                    static_cast<double>(framesAt(c.to - c.from)), static_cast<double>(framesAt(10)));
        // The release and reverb of the last notes would otherwise exceed firstSound()'s threshold
        // at once and be taken for the next range's onset.
        render(1500);  // let the notes die away before the next range
    }
}

TEST_F(ServiceTest, PlayToTheEndFromAPositionEndsAtTheMusicalEnd) {
    ASSERT_EQ(send(openCommand()), 0U);
    ASSERT_EQ(send("play " + songPath + " from 2600 notify", &window), 0U);
    render(1000);
    ASSERT_EQ(window.received.size(), 1U);
    // From 2600 ms to the end at 3000 ms leaves 400 ms, or 17640 frames. Without a `to`, the end
    // of the song bounds the play, not the end of its last note at 2625 ms.
    EXPECT_NEAR(static_cast<double>(window.received[0].frame), static_cast<double>(framesAt(400)),
                static_cast<double>(framesAt(20)));
}

TEST_F(ServiceTest, ANewPlaySupersedesTheRunningOne) {
    NotifyWindow second{clock};
    ASSERT_EQ(send(openCommand()), 0U);
    ASSERT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
    render(500);
    ASSERT_EQ(send("play " + songPath + " from 2000 to 2500 notify", &second), 0U);
    render(1000);
    ASSERT_EQ(window.received.size(), 1U);
    EXPECT_EQ(window.received[0].outcome, kNotifySuperseded);
    ASSERT_EQ(second.received.size(), 1U);
    EXPECT_EQ(second.received[0].outcome, kNotifySuccessful);
    // Both plays belong to the same open, so they carry the same device identifier; the windows
    // and outcomes are what tell them apart.
    EXPECT_EQ(second.received[0].deviceId, window.received[0].deviceId);
}

TEST_F(ServiceTest, APlayReplacedBeforeItStartedIsSuperseded) {
    NotifyWindow second{clock};
    ASSERT_EQ(send(openCommand()), 0U);
    ASSERT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
    // No render comes between the two plays, so the first one is replaced before a single frame of
    // it was pulled. It must still be answered, exactly once, as superseded. The second then runs
    // its 500 ms, from 2500 to 3000, within the render below.
    ASSERT_EQ(send("play " + songPath + " from 2500 notify", &second), 0U);
    render(1000);
    ASSERT_EQ(window.received.size(), 1U);
    EXPECT_EQ(window.received[0].outcome, kNotifySuperseded);
    ASSERT_EQ(second.received.size(), 1U);
    EXPECT_EQ(second.received[0].outcome, kNotifySuccessful);
}

TEST_F(ServiceTest, CloseWhilePlayingAborts) {
    ASSERT_EQ(send(openCommand()), 0U);
    ASSERT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
    render(500);
    ASSERT_EQ(send("close " + songPath), 0U);
    // Nothing is rendered after the close, so the posted events have to be delivered by hand for
    // the aborted completion to reach the window.
    deliverEvents();
    ASSERT_EQ(window.received.size(), 1U);
    EXPECT_EQ(window.received[0].outcome, kNotifyAborted);
}

TEST_F(ServiceTest, ADestroyedWindowReceivesNothingAndOthersStillDo) {
    ASSERT_EQ(send(openCommand()), 0U);
    // Held by pointer so that it can be destroyed in the middle of the play. It goes at 50 ms of a
    // 100 ms range, and the following render passes the range's end, when the completion no longer
    // has a receiver.
    auto doomed = std::make_unique<NotifyWindow>(clock);
    ASSERT_EQ(send("play " + songPath + " from 0 to 100 notify", doomed.get()), 0U);
    render(50);
    doomed.reset();
    render(100);
    ASSERT_EQ(send("play " + songPath + " from 0 to 100 notify", &window), 0U);
    render(200);
    ASSERT_EQ(window.received.size(), 1U);
    EXPECT_EQ(window.received[0].outcome, kNotifySuccessful);
}

TEST_F(ServiceTest, EachOpenGetsItsOwnDeviceIdentifier) {
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(send(openCommand()), 0U);
        ASSERT_EQ(send("play " + songPath + " from 0 to 10 notify", &window), 0U);
        // Renders past the 10 ms range so that the play completes before the close. Each open thus
        // adds one completion, and the two identifiers can be compared by index.
        render(50);
        ASSERT_EQ(send("close " + songPath), 0U);
    }
    ASSERT_EQ(window.received.size(), 2U);
    EXPECT_NE(window.received[0].deviceId, window.received[1].deviceId);
}

TEST_F(ServiceTest, CommandsAnswerWithTheirErrors) {
    testing::writeFile(path("not midi.mid"), {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    testing::writeFile(path("other.mid"), testSong());
    const auto number = [](Error error) { return errorNumber(error); };

    EXPECT_EQ(send("play " + songPath + " from 0 notify"), number(Error::DeviceNotOpen));
    EXPECT_EQ(send("close " + songPath), number(Error::DeviceNotOpen));
    EXPECT_EQ(send("open " + path("missing.mid") + " type sequencer"), number(Error::FileNotFound));
    // The unquoted space splits the file name, so the command is refused for its syntax even
    // though a file of exactly that name was written above.
    EXPECT_EQ(send("open " + path("not") + " midi.mid type sequencer"), number(Error::BadCommandSyntax));
    EXPECT_EQ(send("open  type sequencer"), number(Error::MissingDeviceName));
    EXPECT_EQ(send("frobnicate"), number(Error::UnrecognizedCommand));

    ASSERT_EQ(send(openCommand()), 0U);
    EXPECT_EQ(send(openCommand()), number(Error::DeviceAlreadyOpen));
    EXPECT_EQ(send("open " + path("other.mid") + " type sequencer"), number(Error::SequencerBusy));
    // other.mid exists, but its open was just refused as busy, so its name must not have become a
    // device.
    EXPECT_EQ(send("play " + path("other.mid") + " from 0 notify"), number(Error::DeviceNotOpen));
    // The song is 3000 ms long. The cases cover a negative start with and without an end, an end
    // before the start, and a start and an end one millisecond too far.
    for (const char* range : {"from -5 to 10", "from 1000 to 0", "from 3001", "from 0 to 3001", "from -1"}) {
        EXPECT_EQ(send("play " + songPath + " " + range + " notify", &window),
                  number(Error::ParameterOutOfRange))
            << range;
    }
    // The end itself is still a valid position, and an empty range there is accepted: 3000 passes
    // where 3001 was refused.
    EXPECT_EQ(send("play " + songPath + " from 3000 to 3000 notify"), 0U);
    EXPECT_EQ(send("close " + songPath), 0U);
    EXPECT_EQ(send("close " + songPath), number(Error::DeviceNotOpen));
    EXPECT_TRUE(window.received.empty()) << "refused plays notify nothing";
    EXPECT_EQ(service->errorString(number(Error::FileNotFound)), errorText(number(Error::FileNotFound)));
}

TEST_F(ServiceTest, ABrokenFileFailsTheOpenWithTheReadersError) {
    // The top bit of a MIDI header's division marks SMPTE time, and 0xE728 has it set: the high
    // byte 0xE7 is -25 as a signed byte, for 25 frames per second, and 0x28 is 40 ticks per frame.
    // The open has to report this error and not a general one.
    testing::writeFile(path("broken.mid"), testing::header(1, 2, 0xE728));
    EXPECT_EQ(send("open " + path("broken.mid") + " type sequencer"), errorNumber(Error::SmpteDivision));
    EXPECT_FALSE(output.streaming());
    EXPECT_EQ(send(openCommand()), 0U) << "a failed open leaves the sequencer free";
}

TEST_F(ServiceTest, OpenWithoutSoundOutputFailsAndLeavesTheSequencerFree) {
    output.refuseStreams(true);
    EXPECT_EQ(send(openCommand()), errorNumber(Error::NoSoundOutput));
    // A failed open must leave no half-open device behind, so the play finds nothing by that name.
    EXPECT_EQ(send("play " + songPath + " from 0 notify", &window), errorNumber(Error::DeviceNotOpen));
    output.refuseStreams(false);
    EXPECT_EQ(send(openCommand()), 0U);
}

TEST_F(ServiceTest, ASecondServiceFindsTheSequencerBusy) {
    testing::OfflineAudioOutput otherOutput;
    const std::unique_ptr<Service> other = createSequencerService(otherOutput);
    ASSERT_EQ(send(openCommand()), 0U);
    // The second service has its own output and has opened nothing, yet it is refused: the
    // sequencer is claimed across services, not per service. Closing through the first one frees
    // it for the second.
    EXPECT_EQ(other->sendString(openCommand(), nullptr), errorNumber(Error::SequencerBusy));
    ASSERT_EQ(send("close " + songPath), 0U);
    EXPECT_EQ(other->sendString(openCommand(), nullptr), 0U);
}

TEST_F(ServiceTest, ANoteBeforeAnyProgramChangeSoundsOnTheDefaultInstrument) {
    const std::pair<std::uint8_t, std::pair<int, int>> cases[] = {
        {0, {0, 0}},          // channel 1: the piano
        {9, {kDrumBank, 0}},  // channel 10: the standard drum kit
    };
    for (const auto& [channel, instrument] : cases) {
        // The channel is an 8-bit type, which a stream would print as a character; the conversion
        // to int makes the trace show 0 or 9.
        SCOPED_TRACE(int{channel});
        const std::string song = path("defaults" + std::to_string(channel) + ".mid");
        testing::writeFile(song, songWithoutProgramChange(channel));
        ASSERT_EQ(send("open " + song + " type sequencer"), 0U);
        ASSERT_EQ(send("play " + song + " from 0 notify", &window), 0U);
        // 400 ms stays short of the song's program change at 1000 ms, so the instrument read next
        // is the default the channel started on.
        EXPECT_GT(rms(render(400)), kSound);
        EXPECT_EQ(instrumentOn(channel), instrument);
        EXPECT_EQ(otherChannelsHoldingAnInstrument(channel), std::vector<int>{})
            << "channels the song never uses";
        ASSERT_EQ(send("close " + song), 0U);
    }
}

TEST_F(ServiceTest, EachPlayStartsOnTheDefaultWhereTheSongHasNoProgramYet) {
    const std::string song = path("defaults.mid");
    testing::writeFile(song, songWithoutProgramChange(0));
    ASSERT_EQ(send("open " + song + " type sequencer"), 0U);
    ASSERT_EQ(send("play " + song + " from 0 notify", &window), 0U);
    // Goes past the program change at 1000 ms. The assertion after it confirms that the channel
    // really holds program 40, without which the return to program 0 on the second play would
    // prove nothing.
    render(1200);
    ASSERT_EQ(instrumentOn(0), (std::pair{0, 40})) << "the song's own program change";
    ASSERT_EQ(send("play " + song + " from 0 to 400 notify", &window), 0U);
    EXPECT_GT(rms(render(400)), kSound);
    EXPECT_EQ(instrumentOn(0), (std::pair{0, 0}));
}

TEST_F(ServiceTest, AfterAnotherSongTheDefaultsStillSoundAndCloseLeavesNoInstrument) {
    const std::string defaults = path("defaults.mid");
    const std::string programmed = path("programmed.mid");
    testing::writeFile(defaults, songWithoutProgramChange(0));
    testing::writeFile(programmed, songWithProgramChange());
    // The order matters: the song without a program change is opened both first and after the one
    // that leaves program 33 on the same channel, so an instrument carried over would show in the
    // third open.
    const std::pair<std::string, std::pair<int, int>> opens[] = {
        {defaults, {0, 0}}, {programmed, {0, 33}}, {defaults, {0, 0}}};
    for (const auto& [song, instrument] : opens) {
        SCOPED_TRACE(song);
        ASSERT_EQ(send("open " + song + " type sequencer"), 0U);
        ASSERT_EQ(send("play " + song + " from 0 notify", &window), 0U);
        EXPECT_GT(rms(render(400)), kSound);
        EXPECT_EQ(instrumentOn(0), instrument);
        EXPECT_EQ(otherChannelsHoldingAnInstrument(0), std::vector<int>{});
        ASSERT_EQ(send("close " + song), 0U);
        EXPECT_EQ(otherChannelsHoldingAnInstrument(-1), std::vector<int>{}) << "after the close";
    }
}

TEST_F(ServiceTest, OpenLoadsOnlyTheSongsInstrumentsAndCloseUnloadsThem) {
    const std::string programmed = path("programmed.mid");
    testing::writeFile(programmed, songWithProgramChange());
    ASSERT_EQ(send("open " + programmed + " type sequencer"), 0U);
    // Compares the whole set: the song uses channel 0 with program 33 alone, so a piano loaded as
    // a precaution or a drum kit would fail here as much as a missing preset.
    EXPECT_EQ(loadedPresets(), (std::set<std::pair<int, int>>{{0, 33}}));
    ASSERT_EQ(send("close " + programmed), 0U);
    EXPECT_EQ(fluid_synth_sfcount(Synthesizer::shared()->synth()), 0);
    ASSERT_EQ(send(openCommand()), 0U);
    EXPECT_EQ(loadedPresets(), (std::set<std::pair<int, int>>{{0, 0}})) << "the next song's own";
}

// A close ends every voice. A voice left counted as playing would hold its samples, so that the bank
// could never be freed and each open would add another copy of its samples.
TEST_F(ServiceTest, CloseDuringTheGamesSongLeavesNoVoicePlaying) {
    const std::string song = MCI_TEST_MUSIC;
    for (const double closeAt : {1000.0, 3000.0, 6000.0}) {
        SCOPED_TRACE(closeAt);
        ASSERT_EQ(send("open " + song + " type sequencer"), 0U);
        ASSERT_EQ(send("play " + song + " from 0 notify", &window), 0U);
        EXPECT_GT(rms(render(closeAt)), kSound);
        ASSERT_EQ(send("close " + song), 0U);
        // Read straight after the close with no frame rendered in between, so the close itself has
        // to end the voices and cannot leave them to fade out in later audio.
        EXPECT_EQ(fluid_synth_get_active_voice_count(Synthesizer::shared()->synth()), 0);
        EXPECT_EQ(fluid_synth_sfcount(Synthesizer::shared()->synth()), 0);
    }
}

TEST_F(ServiceTest, APlayDeepInASongOfManyProgramChangesStartsOnTimeAndReadsNoSoundFont) {
    const std::string song = path("switches.mid");
    testing::writeFile(song, programSwitches());
    ASSERT_EQ(send("open " + song + " type sequencer"), 0U);
    // Taken after the open, which may read the bank; the comparison at the end then covers just
    // the plays and their seeks.
    const std::uint64_t fileCalls = memorySoundFontFileCalls();
    // A jump to step 400, back to the start, then the last second up to the exact end at 120000
    // ms. The first and last have hundreds of program changes before them, and the completion must
    // still come within 20 ms of the range's length.
    const std::pair<int, int> ranges[] = {{100000, 102000}, {0, 1000}, {119000, 120000}};
    for (const auto& [from, to] : ranges) {
        SCOPED_TRACE(from);
        window.received.clear();
        const std::int64_t start = clock;
        ASSERT_EQ(
            send("play " + song + " from " + std::to_string(from) + " to " + std::to_string(to) + " notify",
                 &window),
            0U);
        const std::vector<float> sound = render(to - from + 100);
        EXPECT_GT(rms(sound), kSound);
        ASSERT_EQ(window.received.size(), 1U);
        EXPECT_EQ(window.received[0].outcome, kNotifySuccessful);
        EXPECT_NEAR(static_cast<double>(window.received[0].frame - start),
                    static_cast<double>(framesAt(to - from)), static_cast<double>(framesAt(20)));
    }
    EXPECT_EQ(memorySoundFontFileCalls(), fileCalls) << "program changes and seeks read no SoundFont";
    // Programs 0 and 48 come from the switching channel. The drum kit is there because channel
    // index 9 plays notes without a program change and so needs its default.
    EXPECT_EQ(loadedPresets(), (std::set<std::pair<int, int>>{{0, 0}, {0, 48}, {kDrumBank, 0}}));
}

// Sets SONARELLO_SOUNDFONT for its lifetime.
class ChosenSoundFont : public test_support::ScopedEnv {
  public:
    explicit ChosenSoundFont(const std::string& path) : ScopedEnv("SONARELLO_SOUNDFONT", path.c_str()) {}
};

TEST_F(ServiceTest, ASongThatSoundsNothingPlaysItsSilenceToTheEnd) {
    const std::string organOnly = path("organ-only.sf2");
    testing::writeFile(organOnly, testing::organOnlyBank());
    for (const testing::SilentSong& c : testing::silentSongs()) {
        SCOPED_TRACE(c.what);
        // Holds the environment variable for this case alone. It has to be set before the open,
        // which picks the bank, and it is destroyed at the end of the iteration, so the next case
        // starts without it.
        const std::optional<ChosenSoundFont> bank =
            c.onOrganOnlyBank ? std::optional<ChosenSoundFont>(std::in_place, organOnly) : std::nullopt;
        const std::string song = path(std::string(c.fileName));
        testing::writeFile(song, c.song);
        ASSERT_EQ(send("open " + song + " type sequencer"), 0U);
        // A `to` of 0 stands for playing to the song's end, which is why the length below falls
        // back on kSilentSongMilliseconds. The second range is 2500 - 1000 = 1500 ms long.
        const std::pair<int, int> ranges[] = {{0, 0}, {1000, 2500}};
        for (const auto& [from, to] : ranges) {
            SCOPED_TRACE(from);
            window.received.clear();
            const std::int64_t start = clock;
            const std::string range = to == 0 ? "" : " to " + std::to_string(to);
            ASSERT_EQ(send("play " + song + " from " + std::to_string(from) + range + " notify", &window),
                      0U);
            const double length = (to == 0 ? testing::kSilentSongMilliseconds : to) - from;
            // With no voice sounding, the play still has to run its full length. The completion's
            // frame below shows that it neither ends early for lack of notes nor hangs.
            EXPECT_LT(rms(render(length + 500)), kSilence);
            ASSERT_EQ(window.received.size(), 1U);
            EXPECT_EQ(window.received[0].outcome, kNotifySuccessful);
            EXPECT_NEAR(static_cast<double>(window.received[0].frame - start),
                        static_cast<double>(framesAt(length)), static_cast<double>(framesAt(10)));
        }
        ASSERT_EQ(send("close " + song), 0U);
    }
}

// The bank in use: the last open's, nothing after a failed one; the application property says the same.
TEST_F(ServiceTest, EachOpenNamesItsBank) {
    const std::string organOnly = path("organ-only.sf2");
    testing::writeFile(organOnly, testing::organOnlyBank());
    // Checks on each use that the application's property and the service agree, then returns the
    // service's answer, so the expectations below cover both.
    const auto named = [this] {
        EXPECT_EQ(application().property(kSoundFontProperty).toString().toStdString(),
                  service->soundFontInUse());
        return service->soundFontInUse();
    };
    EXPECT_EQ(named(), "") << "before the first open";
    {
        // The variable is set only within these braces, so the later opens choose without it.
        const ChosenSoundFont chosen(organOnly);
        ASSERT_EQ(send(openCommand()), 0U);
        EXPECT_EQ(named(), organOnly);
        ASSERT_EQ(send("close " + songPath), 0U);
        EXPECT_EQ(named(), organOnly) << "the close leaves it";
    }
    output.refuseStreams(true);
    EXPECT_EQ(send(openCommand()), errorNumber(Error::NoSoundOutput));
    EXPECT_EQ(named(), "");
    output.refuseStreams(false);
    ASSERT_EQ(send(openCommand()), 0U);
    EXPECT_EQ(named(), "/usr/share/sounds/sf2/default-GM.sf2");
}

// A bank our reader accepts and the synthesizer refuses gives way to the next candidate, which the
// open names.
TEST_F(ServiceTest, ABankTheSynthesizerRefusesGivesWayToDebians) {
    const std::string undecodable = path("undecodable.sf3");
    testing::writeFile(undecodable, testing::undecodableBank());
    const ChosenSoundFont chosen(undecodable);
    ASSERT_EQ(send(openCommand()), 0U);
    EXPECT_EQ(service->soundFontInUse(), "/usr/share/sounds/sf2/default-GM.sf2");
    // Playing shows that the replacement bank is really loaded and sounding, not merely named.
    ASSERT_EQ(send("play " + songPath + " from 0 to 500 notify", &window), 0U);
    EXPECT_GT(rms(render(500)), kSound);
    ASSERT_EQ(send("close " + songPath), 0U);
}

// A long real song from a Debian game, on each of Debian's banks chosen as a user chooses one: a
// range deep in it sounds and ends on time.
TEST_F(ServiceTest, ARealSongPlaysOnEachDebianBank) {
    const std::string song = "/usr/share/planetblupi/music/music001.mid";
    // Checked first so that an absent package gives this message and not a failed open.
    ASSERT_TRUE(std::filesystem::exists(song))
        << "install planetblupi-music-midi (scripts/packages-test.txt)";
    for (const char* bank : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                             "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3"}) {
        SCOPED_TRACE(bank);
        const ChosenSoundFont chosen(bank);
        window.received.clear();
        ASSERT_EQ(send("open " + song + " type sequencer"), 0U);
        // The open does not move `clock`, but earlier banks' renders did, so the 2000 ms are
        // counted from here. The render below adds 100 ms for the completion to arrive in.
        const std::int64_t start = clock;
        ASSERT_EQ(send("play " + song + " from 60000 to 62000 notify", &window), 0U);
        EXPECT_GT(rms(render(2100)), kSound);
        ASSERT_EQ(window.received.size(), 1U);
        EXPECT_EQ(window.received[0].outcome, kNotifySuccessful);
        EXPECT_NEAR(static_cast<double>(window.received[0].frame - start),
                    static_cast<double>(framesAt(2000)), static_cast<double>(framesAt(20)));
        ASSERT_EQ(send("close " + song), 0U);
    }
}

TEST_F(ServiceTest, APlayWithoutAWindowNotifiesNoOne) {
    ASSERT_EQ(send(openCommand()), 0U);
    ASSERT_EQ(send("play " + songPath + " from 0 to 50 notify", nullptr), 0U);
    render(100);
    ASSERT_EQ(send("play " + songPath + " from 0 to 50 notify", &window), 0U);
    render(100);
    // One completion, the second play's own: that of the play without a window must not turn up at
    // a window that happens to be used next.
    ASSERT_EQ(window.received.size(), 1U);
}

}  // namespace
}  // namespace mci
