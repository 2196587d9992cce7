// The play's controls, each measured on the frames it renders: pause and resume, seek, the status
// queries, volume, tempo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mci_errors.h"
#include "service_fixture.h"

namespace mci {
namespace {

// Every test starts with the song open, nothing playing and the effects off. Time passes only as
// frames are pulled, so commands sent with no render between them arrive at the same instant of
// the song, and positions can be worked out from the milliseconds rendered.
class ControlsTest : public ServiceFixture {
  protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; a failed query
    // is reported with `what` and its answer is still returned.
    std::string query(const std::string& what) {
        std::string answer;
        EXPECT_EQ(service->sendString("status " + songPath + " " + what, nullptr, answer), 0U) << what;
        return answer;
    }

    // In milliseconds of the file, whatever the tempo. An answer that is no number makes stod
    // throw, which ends the test.
    double position() { return std::stod(query("position")); }

    // Needs an open device, as the close must succeed. The effects are turned off after the open
    // because an open can replace the synthesizer with a new one.
    void reopen() {
        EXPECT_EQ(send("close " + songPath), 0U);
        EXPECT_EQ(send(openCommand()), 0U);
        turnEffectsOff();
    }

    // The song from its start, with `command` sent (when not empty) after `before` milliseconds,
    // then `after` milliseconds more; on a device opened anew, so that renders compare frame for
    // frame. The synthesizer renders in blocks of 64 frames and its player starts on one: the
    // render ends on a whole block, so that the next one starts as this one did.
    std::vector<float> playWith(const std::string& command, double before, double after) {
        reopen();
        EXPECT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
        std::vector<float> sound = render(before);
        // With `before` 0 the command arrives after the play is asked for but ahead of its first
        // frame.
        if (!command.empty()) {
            EXPECT_EQ(send(command), 0U) << command;
        }
        const std::vector<float> rest = render(after);
        sound.insert(sound.end(), rest.begin(), rest.end());
        const auto frames = static_cast<std::int64_t>(sound.size());
        // For 1600 ms at 44100 frames a second: 70560 frames leave 32 over a whole block, so 32
        // more are pulled and dropped. The outer remainder turns a full 64 into 0 when the render
        // already ended on a block.
        output.pull(static_cast<int>((kSynthesizerBlock - frames % kSynthesizerBlock) % kSynthesizerBlock));
        return sound;
    }

    static constexpr std::int64_t kSynthesizerBlock = 64;

    // The first open is there for reopen() to close. If it fails, the ASSERT keeps the test body
    // from running.
    void SetUp() override {
        ServiceFixture::SetUp();
        ASSERT_EQ(send(openCommand()), 0U);
        reopen();
    }
};

TEST_F(ControlsTest, PauseSilencesAndFreezesTheSongResumeGoesOnFromExactlyThere) {
    // The reference is as long as the two sounding parts together, 1000 and 600 ms; the 500 ms of
    // pause are not part of it.
    const std::vector<float> unpaused = playWith("", 0, 1600);
    reopen();
    ASSERT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
    const std::vector<float> before = render(1000);
    ASSERT_EQ(send("pause " + songPath), 0U);
    EXPECT_EQ(query("mode"), "paused");
    EXPECT_EQ(send("pause " + songPath), 0U) << "a pause when paused changes nothing";
    const std::vector<float> paused = render(500);
    // Exactly zero, not merely quiet: notes that ring at the pause must stop at once instead of
    // dying away.
    EXPECT_EQ(rms(paused), 0.0);
    EXPECT_EQ(position(), 1000) << "frozen where the pause came";
    ASSERT_EQ(send("resume " + songPath), 0U);
    EXPECT_EQ(query("mode"), "playing");
    EXPECT_EQ(send("resume " + songPath), 0U);
    const std::vector<float> after = render(600);
    std::vector<float> joined = before;
    joined.insert(joined.end(), after.begin(), after.end());
    // The comparison below indexes both by the same frame, so the lengths must match first.
    ASSERT_EQ(joined.size(), unpaused.size());
    double difference = 0;
    // The largest single deviation is kept, because an average over 1600 ms could hide a short
    // click at the resume.
    for (std::size_t i = 0; i < joined.size(); ++i) {
        difference = std::max(difference, double{std::abs(joined[i] - unpaused[i])});
    }
    // Makes sure that the part after the resume has sound to compare; two silences would agree as
    // well.
    EXPECT_GT(rms(after), kSound);
    // Renders of the same notes differ by 2e-4 here; a block lost or doubled at the resume moves the
    // waveform by its amplitude.
    EXPECT_LT(difference, 1e-3) << "the notes that rang at the pause ring on after it";
    // 1000 ms before the pause and 600 ms after it; the paused time does not count.
    EXPECT_NEAR(position(), 1600, 1);
}

TEST_F(ControlsTest, StatusAnswersThePositionTheLengthAndTheMode) {
    EXPECT_EQ(query("mode"), "stopped");
    EXPECT_EQ(query("position"), "0");
    EXPECT_EQ(query("length"), "3000");
    // The range ends before the song's 3000 ms, so that the end of the play can be told from the
    // end of the song.
    ASSERT_EQ(send("play " + songPath + " from 500 to 2600 notify", &window), 0U);
    EXPECT_EQ(query("mode"), "playing");
    EXPECT_EQ(query("position"), "500") << "a play asked for is where it starts";
    render(1000);
    EXPECT_NEAR(position(), 1500, 1);
    // 2200 ms rendered in all would lead from 500 to 2700; the play stops at 2600 and the position
    // stays there.
    render(1200);
    EXPECT_EQ(query("mode"), "stopped") << "after the end";
    EXPECT_NEAR(position(), 2600, 1);
    // Filled beforehand so that the emptying shows, and sent through sendString because the test
    // needs to see the answer text.
    std::string answer = "stale";
    EXPECT_EQ(service->sendString("pause " + songPath, nullptr, answer), 0U);
    EXPECT_EQ(answer, "") << "a command that answers nothing empties the text";
    EXPECT_EQ(query("mode"), "stopped") << "a pause with no play changes nothing";
}

TEST_F(ControlsTest, SeekMovesThePlayWithinItsRange) {
    ASSERT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
    render(300);
    ASSERT_EQ(send("seek " + songPath + " to 2000"), 0U);
    // Exact, since no frame has been rendered since the seek.
    EXPECT_EQ(position(), 2000);
    const std::vector<float> sound = render(500);
    EXPECT_NEAR(position(), 2500, 1);
    // The note at 2250 ms, 250 ms after the seek; the one at 0 was cut, after the rest of the
    // synthesizer's block of 64 frames.
    constexpr std::size_t kBlock = 64;
    // From the end of the block in progress up to 200 ms, 50 ms short of the next note, nothing
    // may sound.
    EXPECT_LT(rms(sound, kBlock, static_cast<std::size_t>(framesAt(200))), kSilence);
    // The search skips the first block, where the cut note may still sound; the skipped frames are
    // added back to the onset below.
    const std::optional<std::int64_t> onset =
        firstSound(std::vector<float>(sound.begin() + kBlock, sound.end()));
    ASSERT_TRUE(onset.has_value());
    EXPECT_NEAR(static_cast<double>(*onset + kBlock), static_cast<double>(framesAt(250)),
                static_cast<double>(framesAt(5)));
    // The song's end lies 1000 ms after the seek; 500 ms are rendered already, so this passes it
    // by 100 ms.
    render(600);
    ASSERT_EQ(window.received.size(), 1U);
    // 300 ms before the seek and the 1000 ms from 2000 to 3000. No start is subtracted, as nothing
    // was rendered before this play.
    EXPECT_NEAR(static_cast<double>(window.received[0].frame), static_cast<double>(framesAt(300 + 1000)),
                static_cast<double>(framesAt(10)));
}

// The play reaches 700 ms, is paused there and is moved to 900, so that after the resume the note
// at 1000 ms is due 100 ms later.
TEST_F(ControlsTest, ASeekWhilePausedStaysPausedAndASeekToTheEndCompletes) {
    ASSERT_EQ(send("play " + songPath + " from 500 to 2500 notify", &window), 0U);
    render(200);
    ASSERT_EQ(send("pause " + songPath), 0U);
    ASSERT_EQ(send("seek " + songPath + " to 900"), 0U);
    // A seek that restarted the player would be heard here.
    EXPECT_EQ(rms(render(300)), 0.0);
    EXPECT_EQ(query("mode"), "paused");
    EXPECT_EQ(position(), 900);
    ASSERT_EQ(send("resume " + songPath), 0U);
    const std::vector<float> sound = render(200);
    const std::optional<std::int64_t> onset = firstSound(sound);
    ASSERT_TRUE(onset.has_value()) << "the note at 1000 ms";
    EXPECT_NEAR(static_cast<double>(*onset), static_cast<double>(framesAt(100)),
                static_cast<double>(framesAt(5)));
    // Neither the pause nor the seek may count as the end of the play.
    EXPECT_TRUE(window.received.empty());
    // 2500 is the end of this play's range, not of the song. It is still a valid target, and
    // reaching it by a seek notifies success as playing up to it does.
    ASSERT_EQ(send("seek " + songPath + " to 2500"), 0U);
    render(50);
    ASSERT_EQ(window.received.size(), 1U);
    EXPECT_EQ(window.received[0].outcome, kNotifySuccessful);
    EXPECT_EQ(query("mode"), "stopped");
}

TEST_F(ControlsTest, ControlsAnswerWithTheirErrors) {
    const std::uint32_t outOfRange = errorNumber(Error::ParameterOutOfRange);
    const std::uint32_t notOpen = errorNumber(Error::DeviceNotOpen);
    EXPECT_EQ(send("seek " + songPath + " to 100"), outOfRange) << "no play to move";
    ASSERT_EQ(send("play " + songPath + " from 1000 to 2000 notify", &window), 0U);
    // The rows run in order against one play from 1000 to 2000, with no render between them, so it
    // stays at its start unless a row moves it. The limits are tested from both sides: 999 is
    // refused and 1000 accepted, tempo 24 and 401 refused and 25 and 400 accepted. These numbers
    // all parse; it is the service that refuses them.
    const std::pair<std::string, std::uint32_t> cases[] = {
        {"seek " + songPath + " to 999", outOfRange},
        {"seek " + songPath + " to 2001", outOfRange},
        {"seek " + songPath + " to 1000", 0},
        {"setaudio " + songPath + " volume to 101", outOfRange},
        {"setaudio " + songPath + " volume to -1", outOfRange},
        {"setaudio " + songPath + " volume to 50 over -1", outOfRange},
        {"setaudio " + songPath + " volume to 0 over 0", 0},
        {"set " + songPath + " tempo to 24", outOfRange},
        {"set " + songPath + " tempo to 401", outOfRange},
        {"set " + songPath + " tempo to 400", 0},
        {"set " + songPath + " tempo to 25", 0},
        {"play " + songPath + " from 0 loops -1 notify", outOfRange},
        {"pause other.mid", notOpen},
        {"resume other.mid", notOpen},
        {"seek other.mid to 1000", notOpen},
        {"status other.mid mode", notOpen},
        {"setaudio other.mid volume to 5", notOpen},
        {"set other.mid tempo to 100", notOpen},
    };
    for (const auto& [command, error] : cases) {
        EXPECT_EQ(send(command), error) << command;
    }
    // Closed in the middle of a play, the song must answer like a name that was never opened.
    ASSERT_EQ(send("close " + songPath), 0U);
    EXPECT_EQ(send("status " + songPath + " mode"), notOpen);
    EXPECT_EQ(send("pause " + songPath), notOpen);
}

// The gain of `changed` against `full` over each window of frames (least squares).
std::vector<double> gainsByWindow(const std::vector<float>& changed, const std::vector<float>& full,
                                  std::size_t window) {
    std::vector<double> gains;
    // Frames at the end that do not fill a window are left out: 10 frames in windows of 4 give two
    // gains. `window` must be above 0, or the loop would not advance.
    for (std::size_t begin = 0; begin + window <= std::min(changed.size(), full.size()); begin += window) {
        double both = 0;
        double reference = 0;
        for (std::size_t i = begin; i < begin + window; ++i) {
            // The best gain is the sum of changed * full over the sum of full * full. With full 2,
            // -2 and changed 1, -1 that is 4 / 8 = 0.5. Loud frames weigh most, and samples near
            // zero are never divided by.
            both += double{changed[i]} * full[i];
            reference += double{full[i]} * full[i];
        }
        // A window where the reference is all zeros has no gain and gives 0; callers that expect
        // another value there have to skip it.
        gains.push_back(reference > 0 ? both / reference : 0.0);
    }
    return gains;
}

TEST_F(ControlsTest, VolumeScalesTheAmplitudeAndFadesWithoutASuddenStep) {
    const std::vector<float> full = playWith("", 0, 1500);
    const std::vector<float> half = playWith("setaudio " + songPath + " volume to 50", 0, 1500);
    // The change itself takes 1 ms, about 44 frames, so both measurements start at frame 100.
    EXPECT_NEAR(rms(half, 100) / rms(full, 100), 0.5, 0.005) << "50 % is half the amplitude";
    // While the first note sounds loud.
    const auto fadeStart = static_cast<std::ptrdiff_t>(framesAt(100));
    // 400 ms tests a fade, and 0 tests the command without "over", which still ramps for 1 ms.
    for (const double ramp : {400.0, 0.0}) {
        SCOPED_TRACE(ramp);
        const std::string over = ramp > 0 ? " over " + std::to_string(static_cast<int>(ramp)) : "";
        // 100 and 1400 ms make the same 1500 ms as `full`, so frame i is the same moment of the
        // song in both.
        const std::vector<float> faded = playWith("setaudio " + songPath + " volume to 0" + over, 100, 1400);
        const std::vector<float> fadedPart(faded.begin() + fadeStart, faded.end());
        const std::vector<float> fullPart(full.begin() + fadeStart, full.end());
        // Every change ramps over at least 1 ms: a step would click. Windows of a tenth of the ramp
        // (of 4 frames for 1 ms) follow it.
        const double rampMilliseconds = std::max(ramp, 1.0);
        const auto rampFrames = static_cast<double>(framesAt(rampMilliseconds));
        // 400 ms are 17640 frames and give windows of 1764; 1 ms gives 4.4, cut to 4.
        const auto span = static_cast<std::size_t>(std::max(4.0, rampFrames / 10));
        const std::vector<double> gains = gainsByWindow(fadedPart, fullPart, span);
        for (std::size_t k = 0; k < gains.size(); ++k) {
            const double middle = (static_cast<double>(k) + 0.5) * static_cast<double>(span);
            // A linear ramp has its mean gain near the middle of the window: the first of 1764
            // frames is centred on 882, where 1 - 882 / 17640 = 0.95 is expected. Past the ramp
            // the gain stays 0.
            const double expected = std::max(0.0, 1.0 - middle / rampFrames);
            ASSERT_NEAR(gains[k], expected, 0.06) << "at frame " << middle << " of the fade";
        }
        EXPECT_EQ(rms(fadedPart, static_cast<std::size_t>(framesAt(rampMilliseconds))), 0.0)
            << "silent once the ramp is over";
    }
    // The volume was left at 0 by the last fade, so a level kept across the close would be heard
    // as silence.
    reopen();
    ASSERT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
    EXPECT_NEAR(rms(render(500), 100) / rms(full, 100, static_cast<std::size_t>(framesAt(500))), 1.0, 0.005)
        << "a new open starts at full volume";
}

TEST_F(ControlsTest, AFadeSentRightAfterAnInstantChangeStartsFromThatChange) {
    const std::vector<float> full = playWith("", 0, 2500);
    reopen();
    // Set before the play, so that its 1 ms ramp is over within the 512 frames pulled below and
    // the song starts from volume 0.
    ASSERT_EQ(send("setaudio " + songPath + " volume to 0"), 0U);
    // Whole blocks of the synthesizer, so that the play starts on one as in `full`.
    output.pull(static_cast<int>(kSynthesizerBlock * 8));
    // In one frame, with no render between them, as a game sends them.
    ASSERT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
    ASSERT_EQ(send("setaudio " + songPath + " volume to 100"), 0U);
    // The fade must start from the 100 just asked for, not from the 0 that is still the rendered
    // level; otherwise it would go from 0 to 0 and the song would stay silent.
    ASSERT_EQ(send("setaudio " + songPath + " volume to 0 over 2000"), 0U);
    const std::vector<float> faded = render(2500);
    const auto at = [](double milliseconds) { return static_cast<std::size_t>(framesAt(milliseconds)); };
    // Over these 50 ms the fade takes the gain from 1 to 0.975, which the tolerance covers.
    EXPECT_NEAR(rms(faded, 0, at(50)) / rms(full, 0, at(50)), 1.0, 0.03) << "back at full level";
    // The window is centred on 1025 ms, where the gain is about 0.49.
    EXPECT_NEAR(rms(faded, at(1000), at(1050)) / rms(full, at(1000), at(1050)), 0.5, 0.03)
        << "half way through the fade";
    EXPECT_EQ(rms(faded, at(2002)), 0.0) << "silent once the fade (after a 1 ms ramp to full) is over";
    // Linear all along, where the song sounds.
    const auto span = at(50);
    const std::vector<double> gains = gainsByWindow(faded, full, span);
    for (std::size_t k = 0; k < gains.size(); ++k) {
        // Where the song is nearly silent, the ratio says nothing about the volume.
        if (rms(full, k * span, (k + 1) * span) < kSound) {
            continue;
        }
        const double middle = (static_cast<double>(k) + 0.5) * static_cast<double>(span);
        // With windows of 2205 frames, the one for k = 10 is centred on 23152.5 of 88200 frames,
        // so 0.7375 is expected. The 1 ms ramp ahead of the fade shifts this by only 0.0005, well
        // inside the tolerance.
        ASSERT_NEAR(gains[k], std::max(0.0, 1.0 - middle / static_cast<double>(at(2000))), 0.02)
            << "at frame " << middle;
    }
}

TEST_F(ControlsTest, AChangeRightBeforeAFadeIsRampedNotStepped) {
    const std::vector<float> full = playWith("", 0, 600);
    reopen();
    ASSERT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
    // While the first note sounds loud; no render between the two.
    std::vector<float> sound = render(100);
    ASSERT_EQ(send("setaudio " + songPath + " volume to 0"), 0U);
    // The fade up starts from the 0 asked for just before, although the rendered level is still
    // full. Going straight to 0 would be a step in a loud note, so a 1 ms ramp down has to come
    // first.
    ASSERT_EQ(send("setaudio " + songPath + " volume to 100 over 400"), 0U);
    // The two ramps take 401 ms; the rest shows that the level then stays at full.
    const std::vector<float> rest = render(500);
    sound.insert(sound.end(), rest.begin(), rest.end());
    const auto fadeStart = static_cast<std::ptrdiff_t>(framesAt(100));
    const std::vector<float> part(sound.begin() + fadeStart, sound.end());
    const std::vector<float> fullPart(full.begin() + fadeStart, full.end());
    // Down to silence in 1 ms, then up again over 400 ms; windows of 4 frames follow both.
    const auto leadIn = static_cast<double>(framesAt(1));
    const auto ramp = static_cast<double>(framesAt(400));
    constexpr std::size_t kSpan = 4;
    const std::vector<double> gains = gainsByWindow(part, fullPart, kSpan);
    for (std::size_t k = 0; k < gains.size(); ++k) {
        if (rms(fullPart, k * kSpan, (k + 1) * kSpan) < kSound) {
            continue;
        }
        const double middle = (static_cast<double>(k) + 0.5) * kSpan;
        // With a lead-in of 44 frames, the first window is centred on 2 and expects 1 - 2 / 44 =
        // 0.95; the one centred on 46 is just past the lowest point and expects almost 0.
        const double expected =
            middle < leadIn ? 1 - middle / leadIn : std::min(1.0, (middle - leadIn) / ramp);
        ASSERT_NEAR(gains[k], expected, 0.06) << "at frame " << middle;
    }
}

TEST_F(ControlsTest, VolumeIsKeptAcrossPlays) {
    const std::vector<float> full = playWith("", 0, 500);
    // The play begun by playWith is still running, so the volume is set during one play and
    // measured in the next.
    ASSERT_EQ(send("setaudio " + songPath + " volume to 25"), 0U);
    // Lets the 1 ms ramp finish. The next play need not start on a whole block, as only levels are
    // compared here, not single frames.
    render(10);
    ASSERT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
    const std::vector<float> quarter = render(500);
    EXPECT_NEAR(rms(quarter, 100) / rms(full, 100), 0.25, 0.01);
}

struct TempoCase {
    int percent;
    double songMilliseconds;  // the song's 3000 ms at that tempo
};

TEST_F(ControlsTest, TempoChangesTheSpeedAndEverythingFollowsIt) {
    // The cases share one open device, so 100 at the end also shows that a tempo replaces the one
    // before instead of multiplying it.
    for (const TempoCase& c : {TempoCase{200, 1500}, TempoCase{50, 6000}, TempoCase{100, 3000}}) {
        SCOPED_TRACE(c.percent);
        // Leaves only this round's notification to be counted.
        window.received.clear();
        const double factor = c.percent / 100.0;
        ASSERT_EQ(send("set " + songPath + " tempo to " + std::to_string(c.percent)), 0U);
        // The clock runs on through the rounds, so the end is measured from here.
        const std::int64_t start = clock;
        ASSERT_EQ(send("play " + songPath + " from 1500 notify", &window), 0U);
        // The note at 2250 ms of the file.
        const std::vector<float> sound = render(750 / factor + 20);
        const std::optional<std::int64_t> onset = firstSound(sound);
        ASSERT_TRUE(onset.has_value());
        EXPECT_NEAR(static_cast<double>(*onset), static_cast<double>(framesAt(750 / factor)),
                    static_cast<double>(framesAt(5)));
        // The position counts in the file's time: 20 ms at 200 % move it by 40, to 2290. The
        // tolerance grows with the speed for the same reason.
        EXPECT_NEAR(position(), 2250 + 20 * factor, 2 * factor);
        // At 200 % this is 750 - 375 = 375 ms; with the 20 ms above, the render ends 20 ms after
        // the play does.
        render(c.songMilliseconds / 2 - 750 / factor);
        ASSERT_EQ(window.received.size(), 1U);
        EXPECT_EQ(window.received[0].outcome, kNotifySuccessful);
        EXPECT_NEAR(static_cast<double>(window.received[0].frame - start),
                    static_cast<double>(framesAt(c.songMilliseconds / 2)), static_cast<double>(framesAt(10)));
        // Gives the last notes time to die away before the next round looks for its first sound.
        render(1000);
    }
}

TEST_F(ControlsTest, ATempoChangeWhilePlayingTakesEffectAtOnceAndANewOpenStartsAtTheWrittenTempo) {
    ASSERT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
    render(500);
    ASSERT_EQ(send("set " + songPath + " tempo to 400"), 0U);
    render(250);
    // 500 ms at the written tempo and 250 ms at four times it: 500 + 1000.
    EXPECT_NEAR(position(), 1500, 2);
    ASSERT_EQ(send("close " + songPath), 0U);
    ASSERT_EQ(send(openCommand()), 0U);
    ASSERT_EQ(send("play " + songPath + " from 0 notify", &window), 0U);
    render(500);
    // Had the tempo of 400 outlived the close, this would be 2000.
    EXPECT_NEAR(position(), 500, 1);
}

}  // namespace
}  // namespace mci
