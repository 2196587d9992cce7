/*
 * Drives a real CuePlayer with a fake device and a hand-moved clock, so that slow opens, failed
 * opens and the wait before a retry are tested without sound hardware. The device writes each open
 * and start into a log that the test owns and reads under the log's mutex. Opens block until the
 * test calls release(), so a test must release before it expects a cue to start. The checks read
 * the log right after playing() or deviceOpen(), and so count on those calls answering only once
 * the cue asked for has been dealt with.
 */
#include "cue_player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sound {
namespace {

using namespace std::chrono_literals;

// Bounds real waiting only; the retry delay runs on the manual clock.
constexpr auto kPatience = 10s;

// A device whose opening waits until the test lets it through; it records what it was asked,
// and on which thread.
class GatedDevice final : public CueDevice {
  public:
    // Kept outside the device because the player owns the device, while the test reads the log
    // from its own thread. The mutex guards every field once the player has a cue.
    struct Log {
        std::mutex mutex;
        std::condition_variable changed;
        bool opening = false;
        bool released = false;
        bool opens = true;
        // How many opens fail before the device opens, once opens is true.
        int failuresLeft = 0;
        // Counts failed opens too, which is how the tests see retries.
        int openCount = 0;
        std::vector<std::string> started;
        std::vector<std::thread::id> threads;
    };

    explicit GatedDevice(Log& log) : log_(log) {}

    bool open() override {
        // The wait below gives the mutex up while it blocks, so the test can read the log in the
        // middle of an open.
        std::unique_lock lock(log_.mutex);
        ++log_.openCount;
        log_.threads.push_back(std::this_thread::get_id());
        log_.opening = true;
        log_.changed.notify_all();
        // Gives up rather than hang the test when it is never released.
        if (!log_.changed.wait_for(lock, kPatience, [this] { return log_.released; }) || !log_.opens) {
            return false;
        }
        // With failuresLeft at 1, the first released open returns false and the second returns
        // true.
        if (log_.failuresLeft > 0) {
            --log_.failuresLeft;
            return false;
        }
        return true;
    }
    void close() override {}
    void start(const std::string& path) override {
        const std::lock_guard lock(log_.mutex);
        log_.started.push_back(path);
        log_.threads.push_back(std::this_thread::get_id());
    }
    // Stays true from the first start on, since nothing empties started: this device never falls
    // silent by itself.
    bool playing() override {
        const std::lock_guard lock(log_.mutex);
        return !log_.started.empty();
    }

  private:
    Log& log_;
};

// A clock that moves only when the test moves it.
class ManualClock {
  public:
    [[nodiscard]] CuePlayer::Clock::time_point now() const {
        return CuePlayer::Clock::time_point(CuePlayer::Clock::duration(ticks_.load()));
    }
    void advance(std::chrono::milliseconds by) { ticks_ += CuePlayer::Clock::duration(by).count(); }

  private:
    // Atomic, so that the player's thread can read the time while the test moves it.
    std::atomic<CuePlayer::Clock::rep> ticks_{1};
};

class CuePlayerTest : public ::testing::Test {
  protected:
    // A failed assertion here marks the test as failed but returns only from this helper; the
    // caller goes on.
    void waitUntilOpening() {
        std::unique_lock lock(log.mutex);
        ASSERT_TRUE(log.changed.wait_for(lock, kPatience, [this] { return log.opening; }));
    }
    // The flag stays set, so this may come before the first open, and later opens pass without
    // waiting.
    void release() {
        {
            const std::lock_guard lock(log.mutex);
            log.released = true;
        }
        log.changed.notify_all();
    }

    [[nodiscard]] int openCount() {
        const std::lock_guard lock(log.mutex);
        return log.openCount;
    }

    GatedDevice::Log log;
    ManualClock clock;
    // Declared last so that it is destroyed first: its device refers to log and its clock function
    // to clock.
    CuePlayer player{std::make_unique<GatedDevice>(log), [this] { return clock.now(); }};
};

TEST_F(CuePlayerTest, CuesReturnAtOnceWhileTheDeviceOpensAndTheNewestOneStarts) {
    player.play("intro.wav");
    waitUntilOpening();
    player.play("click.wav");
    player.play("pink.wav");
    {
        const std::lock_guard lock(log.mutex);
        EXPECT_TRUE(log.started.empty()) << "the device is still opening";
    }
    release();
    EXPECT_TRUE(player.playing());
    EXPECT_TRUE(player.deviceOpen());
    // Taken only after the calls on the player, because the device's own methods need this mutex
    // as well.
    const std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.started, std::vector<std::string>{"pink.wav"}) << "a newer cue cuts off the older ones";
    EXPECT_EQ(log.openCount, 1);
    for (const std::thread::id thread : log.threads) {
        EXPECT_NE(thread, std::this_thread::get_id()) << "the device is used on the player's own thread";
    }
}

// Asking playing() between the cues lets the first one start; otherwise the second could replace
// it, as in the test above.
TEST_F(CuePlayerTest, EachCueOnAnOpenDeviceStartsInTheOrderAsked) {
    release();
    player.play("intro.wav");
    ASSERT_TRUE(player.playing());
    player.play("click.wav");
    ASSERT_TRUE(player.playing());
    const std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.started, (std::vector<std::string>{"intro.wav", "click.wav"}));
}

TEST_F(CuePlayerTest, ADeviceThatDoesNotOpenPlaysNothingAndIsNotTriedAgainWithinASecond) {
    log.opens = false;
    release();
    player.play("intro.wav");
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(player.deviceOpen());
    player.play("click.wav");
    EXPECT_FALSE(player.playing());
    const std::lock_guard lock(log.mutex);
    EXPECT_TRUE(log.started.empty());
    EXPECT_EQ(log.openCount, 1);
}

TEST_F(CuePlayerTest, AFailedOpenIsTriedAgainByTheFirstCueASecondLater) {
    log.failuresLeft = 1;
    release();
    player.play("intro.wav");
    ASSERT_FALSE(player.deviceOpen());
    // One millisecond short of the retry time, to pin the boundary from both sides.
    clock.advance(CuePlayer::kRetryOpenAfter - std::chrono::milliseconds(1));
    player.play("click.wav");
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(openCount(), 1) << "at most one try a second";
    clock.advance(std::chrono::milliseconds(1));
    player.play("pink.wav");
    EXPECT_TRUE(player.playing());
    EXPECT_TRUE(player.deviceOpen());
    EXPECT_EQ(openCount(), 2);
    const std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.started, std::vector<std::string>{"pink.wav"})
        << "the cues of the silent second are dropped";
}

TEST_F(CuePlayerTest, ADeviceThatKeepsFailingIsTriedOnceASecondForAsLongAsCuesAreAsked) {
    log.opens = false;
    release();
    // Many cues in each second, as a game can ask: one try a second, however many cues.
    for (int second = 1; second <= 5; ++second) {
        // The cues come at 0, 200, 400 and 600 ms of each second and only the first may try to
        // open. Four steps of 200 ms and the one after the loop make 1000 ms, so the next round
        // starts exactly when a retry is due.
        for (int cue = 0; cue < 4; ++cue) {
            player.play("click.wav");
            EXPECT_FALSE(player.playing());
            clock.advance(std::chrono::milliseconds(200));
        }
        clock.advance(std::chrono::milliseconds(200));
        EXPECT_EQ(openCount(), second);
    }
    const std::lock_guard lock(log.mutex);
    EXPECT_TRUE(log.started.empty());
}

}  // namespace
}  // namespace sound
