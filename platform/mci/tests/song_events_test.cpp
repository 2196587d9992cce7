// What a song itself marks, measured on the rendered frames: its loop, its texts, the ring of its
// last notes after the end; and its length without a play.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mci_errors.h"
#include "service_fixture.h"
#include "song_length.h"

namespace mci {
namespace {

using testing::TrackWriter;

constexpr std::uint8_t kText = 0x01;
constexpr std::uint8_t kLyric = 0x05;
constexpr std::uint8_t kMarker = 0x06;
constexpr std::uint8_t kDrums = 9;

// 24 ticks a beat at 120 bpm, so that a tick lasts 20.8 ms: a note the player sent half a tick
// early would sound before the loop turns. A drum hit at 0, one at the loop's start (1000 ms) and
// one at its end (3000 ms, the first after the loop); texts at 0 and 2000 ms; the end at 4000 ms.
// Without `markers`, controller 111 marks the loop's start.
testing::Bytes loopSong(bool markers) {
    TrackWriter track;
    track.tempo(0, 500000).text(0, kText, "intro").noteOn(0, kDrums, 36).noteOff(3, kDrums, 36);
    if (markers) {
        track.text(45, kMarker, "loopStart");
    } else {
        track.controller(45, 0, 111, 0);
    }
    track.noteOn(0, kDrums, 38).noteOff(3, kDrums, 38).text(45, kLyric, "la");
    if (markers) {
        track.text(48, kMarker, "loopEnd");
    } else {
        track.event(48, {0xFF, 0x01, 0x00});
    }
    track.noteOn(0, kDrums, 42).noteOff(3, kDrums, 42).endOfTrack(45);
    return testing::midiFile(24, {track});
}

// Where a hit starts: sound after at least 20 ms of silence that grows loud within 10 ms (the tail
// of a hit may cross the silence's level again).
std::vector<double> onsetsInMilliseconds(const std::vector<float>& samples) {
    std::vector<double> onsets;
    const std::int64_t quietFrames = framesAt(20);
    const std::int64_t riseFrames = framesAt(10);
    std::int64_t lastHeard = -quietFrames - 1;
    std::optional<std::int64_t> candidate;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float level = std::abs(samples[i]);
        const auto at = static_cast<std::int64_t>(i);
        if (candidate && level > 5e-3F) {
            onsets.push_back(static_cast<double>(*candidate) * 1000.0 / kRate);
            candidate.reset();
        }
        if (candidate && at - *candidate > riseFrames) {
            candidate.reset();
        }
        if (level > 1e-4F) {
            if (at - lastHeard > quietFrames) {
                candidate = at;
            }
            lastHeard = at;
        }
    }
    return onsets;
}

class SongEventsTest : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        markedPath = path("marked.mid");
        controllerPath = path("controller.mid");
        testing::writeFile(markedPath, loopSong(true));
        testing::writeFile(controllerPath, loopSong(false));
    }

    void open(const std::string& song) {
        ASSERT_EQ(send("open " + song + " type sequencer"), 0U);
        turnEffectsOff();
    }

    std::string markedPath;
    std::string controllerPath;
};

struct LoopCase {
    std::string song;  // "marked", "controller" or "song" (no loop points)
    std::string range;
    double milliseconds;  // before the loop once, the loop K times, after it once
};

TEST_F(SongEventsTest, LoopsPlayTheSectionKTimesBetweenWhatComesBeforeAndAfterIt) {
    const LoopCase cases[] = {
        {"marked", "from 0 loops 3", 1000 + 3 * 2000 + 1000},
        {"marked", "from 0 to 3500 loops 2", 1000 + 2 * 2000 + 500},
        {"marked", "from 2000 loops 2", 2 * 1000 + 1000},  // the section from where the play starts
        {"marked", "from 0 loops 1", 4000},
        {"marked", "from 0 notify", 4000},  // without a count, as before: no loop
        {"controller", "from 0 loops 2", 1000 + 2 * 3000},
        {"song", "from 0 to 1000 loops 3", 3 * 1000},  // no loop points: the whole range
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.song + " " + c.range);
        const std::string song = path(c.song + ".mid");
        open(song);
        window.received.clear();
        const std::int64_t start = clock;
        const std::string notify = c.range.ends_with("notify") ? "" : " notify";
        ASSERT_EQ(send("play " + song + " " + c.range + notify, &window), 0U);
        render(c.milliseconds + 300);
        ASSERT_EQ(window.received.size(), 1U) << "one notify, at the very end";
        EXPECT_EQ(window.received[0].outcome, kNotifySuccessful);
        EXPECT_NEAR(static_cast<double>(window.received[0].frame - start),
                    static_cast<double>(framesAt(c.milliseconds)), static_cast<double>(framesAt(5)));
        ASSERT_EQ(send("close " + song), 0U);
    }
}

TEST_F(SongEventsTest, TheLoopTurnsWithoutAGapOrADoubledNote) {
    open(markedPath);
    ASSERT_EQ(send("play " + markedPath + " from 0 loops 3 notify", &window), 0U);
    const std::vector<float> sound = render(8500);
    const std::vector<double> onsets = onsetsInMilliseconds(sound);
    // The hit at the loop's end sounds once, after the last turn. Within the song the player sends a
    // tick's events up to half a tick (10.4 ms) early; after a turn, the loop's first tick sounds on
    // the synthesizer's next block (1.5 ms), and its samples start about 3 ms in.
    const std::vector<double> expected = {0, 1000, 3000, 5000, 7000};
    const std::vector<bool> afterATurn = {false, false, true, true, false};
    ASSERT_EQ(onsets.size(), expected.size()) << ::testing::PrintToString(onsets);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(onsets[i], afterATurn[i] ? expected[i] : expected[i] - 11);
        EXPECT_LE(onsets[i], expected[i] + 6);
    }
}

TEST_F(SongEventsTest, ALoopWithoutEndTurnsUntilTheDeviceCloses) {
    open(markedPath);
    ASSERT_EQ(send("play " + markedPath + " from 0 loops 0 notify", &window), 0U);
    for (int turn = 0; turn < 10; ++turn) {
        render(2000);
        std::string position;
        ASSERT_EQ(service->sendString("status " + markedPath + " position", nullptr, position), 0U);
        EXPECT_GE(std::stoi(position), 1000);
        EXPECT_LT(std::stoi(position), 3000);
    }
    EXPECT_TRUE(window.received.empty());
    ASSERT_EQ(send("close " + markedPath), 0U);
    deliverEvents();
    ASSERT_EQ(window.received.size(), 1U);
    EXPECT_EQ(window.received[0].outcome, kNotifyAborted);
}

struct ExpectedText {
    TextEvent::Kind kind;
    std::string text;
    std::int32_t milliseconds;  // in the file
    double heardAt;             // milliseconds of output from the play's start
};

TEST_F(SongEventsTest, TextsArriveAsTheSongReachesThem) {
    using Kind = TextEvent::Kind;
    const std::vector<ExpectedText> looping = {
        {Kind::Text, "intro", 0, 0},
        {Kind::Marker, "loopStart", 1000, 1000},
        {Kind::Lyric, "la", 2000, 2000},
        {Kind::Marker, "loopEnd", 3000, 3000},
        {Kind::Marker, "loopStart", 1000, 3000},
        {Kind::Lyric, "la", 2000, 4000},
        {Kind::Marker, "loopEnd", 3000, 5000},
    };
    const std::vector<ExpectedText> fast = {
        {Kind::Marker, "loopStart", 1000, 250},
        {Kind::Lyric, "la", 2000, 750},
        {Kind::Marker, "loopEnd", 3000, 1250},
    };
    struct TextCase {
        std::string range;
        int tempoPercent;
        double latency;  // milliseconds the output holds behind each render
        const std::vector<ExpectedText>* expected;
        double end;  // milliseconds of output to the play's end
    };
    const TextCase cases[] = {
        {"from 0 loops 2", 100, 0, &looping, 6000},
        {"from 500 to 3100", 200, 0, &fast, 1300},
        // Told as the speaker sounds them, not as they are rendered; the end after the last.
        {"from 0 loops 2", 100, 80, &looping, 6000},
        {"from 500 to 3100", 200, 80, &fast, 1300},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.range + " latency " + std::to_string(c.latency));
        output.setLatencyFrames(static_cast<int>(framesAt(c.latency)));
        open(markedPath);
        ASSERT_EQ(send("set " + markedPath + " tempo to " + std::to_string(c.tempoPercent)), 0U);
        window.texts.clear();
        window.received.clear();
        const std::int64_t start = clock;
        ASSERT_EQ(send("play " + markedPath + " " + c.range + " notify", &window), 0U);
        render(6500);
        ASSERT_EQ(window.texts.size(), c.expected->size());
        for (std::size_t i = 0; i < c.expected->size(); ++i) {
            SCOPED_TRACE(i);
            const ExpectedText& want = (*c.expected)[i];
            const NotifyWindow::ReceivedText& got = window.texts[i];
            EXPECT_EQ(got.kind, want.kind);
            EXPECT_EQ(got.text, want.text);
            EXPECT_EQ(got.milliseconds, want.milliseconds);
            EXPECT_NEAR(static_cast<double>(got.frame - start),
                        static_cast<double>(framesAt(want.heardAt + c.latency)),
                        static_cast<double>(framesAt(5)));
        }
        ASSERT_EQ(window.received.size(), 1U);
        EXPECT_NEAR(static_cast<double>(window.received[0].frame - start),
                    static_cast<double>(framesAt(c.end + c.latency)), static_cast<double>(framesAt(5)));
        ASSERT_EQ(send("close " + markedPath), 0U);
    }
}

TEST_F(SongEventsTest, ACloseBeforeTheEndIsHeardTellsTheEndAndDropsTheTextsNotHeard) {
    output.setLatencyFrames(static_cast<int>(framesAt(300)));
    open(markedPath);
    ASSERT_EQ(send("play " + markedPath + " from 1800 to 2100 notify", &window), 0U);
    render(350);  // the end is rendered, the text at 2000 ms not heard yet
    EXPECT_TRUE(window.texts.empty());
    EXPECT_TRUE(window.received.empty());
    ASSERT_EQ(send("close " + markedPath), 0U);
    deliverEvents();
    EXPECT_TRUE(window.texts.empty());
    ASSERT_EQ(window.received.size(), 1U);
    EXPECT_EQ(window.received[0].outcome, kNotifySuccessful);
}

// One long string note to the end of the song (1000 ms): its release rings after the end.
testing::Bytes ringingSong() {
    TrackWriter track;
    track.tempo(0, 500000).program(0, 0, 48).noteOn(0, 0, 60).noteOff(192, 0, 60).endOfTrack();
    return testing::midiFile(96, {track});
}

TEST_F(SongEventsTest, TheLastNotesRingOutAfterTheEndAndAfterTheCloseThatFollows) {
    const std::string song = path("ringing.mid");
    testing::writeFile(song, ringingSong());
    open(song);
    ASSERT_EQ(send("play " + song + " from 0 notify", &window), 0U);
    render(1000);
    ASSERT_EQ(window.received.size(), 1U);
    EXPECT_GT(rms(render(50)), kSound) << "the release after the end";
    ASSERT_EQ(send("close " + song), 0U);
    EXPECT_TRUE(output.streaming()) << "the close after the end lets the notes ring";
    const std::vector<float> ring = render(2100);
    EXPECT_GT(rms(ring, 0, static_cast<std::size_t>(framesAt(20))), kSound);
    EXPECT_LE(silentFrom(ring, 1e-5F), static_cast<std::size_t>(framesAt(2000)));
    EXPECT_FALSE(output.streaming()) << "released once the ring is over";
    EXPECT_EQ(fluid_synth_sfcount(Synthesizer::shared()->synth()), 0);
    EXPECT_EQ(send("open " + song + " type sequencer"), 0U) << "the sequencer is free again";
}

TEST_F(SongEventsTest, AnyCommandCutsTheRingOut) {
    const std::string song = path("ringing.mid");
    testing::writeFile(song, ringingSong());
    for (const std::string& next : {"status " + song + " mode", "open " + song + " type sequencer"}) {
        SCOPED_TRACE(next);
        open(song);
        ASSERT_EQ(send("play " + song + " from 0 notify", &window), 0U);
        render(1050);
        ASSERT_EQ(send("close " + song), 0U);
        render(20);
        ASSERT_TRUE(output.streaming());
        const bool opens = next.starts_with("open");
        // The open finds the sequencer free: the ringing device is gone.
        EXPECT_EQ(send(next), opens ? 0U : errorNumber(Error::DeviceNotOpen));
        EXPECT_EQ(output.streaming(), opens);
        EXPECT_EQ(fluid_synth_get_active_voice_count(Synthesizer::shared()->synth()), 0);
        if (opens) {
            EXPECT_LT(rms(render(300)), kSilence) << "the next open starts silent";
            ASSERT_EQ(send("close " + song), 0U);
        }
    }
}

TEST_F(SongEventsTest, ALengthReadsWithoutAPlayAsTheOpenChecksIt) {
    const std::string odd = path("odd.mid");
    TrackWriter track;
    track.noteOn(0, 0, 60).noteOff(100, 0, 60).endOfTrack();  // 100 ticks of 5.21 ms: 520.8 ms
    testing::writeFile(odd, testing::midiFile(96, {track}));
    testing::writeFile(path("broken.mid"), testing::header(1, 2, 0xE728));
    const std::pair<std::string, SongLength> cases[] = {
        {songPath, {Error::None, 3000}},
        {odd, {Error::None, 521}},
        {path("missing.mid"), {Error::FileNotFound, 0}},
        {path("broken.mid"), {Error::SmpteDivision, 0}},
        {path(""), {Error::FileUnreadable, 0}},
    };
    for (const auto& [file, length] : cases) {
        SCOPED_TRACE(file);
        const SongLength read = readSongLength(file);
        EXPECT_EQ(read.error, length.error);
        EXPECT_EQ(read.milliseconds, length.milliseconds);
    }
    open(odd);
    std::string answer;
    ASSERT_EQ(service->sendString("status " + odd + " length", nullptr, answer), 0U);
    EXPECT_EQ(answer, "521");
    EXPECT_EQ(send("play " + odd + " from 0 to 521 notify"), 0U) << "the length is a position a play reaches";
    EXPECT_EQ(send("play " + odd + " from 0 to 522 notify"), errorNumber(Error::ParameterOutOfRange));
}

}  // namespace
}  // namespace mci
