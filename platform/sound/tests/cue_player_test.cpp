#include "cue_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sound {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 10s;

// A device whose opening waits until the test lets it through; it records what it was asked,
// and on which thread.
class GatedDevice final : public CueDevice {
  public:
    struct Log {
        std::mutex mutex;
        std::condition_variable changed;
        bool opening = false;
        bool released = false;
        bool opens = true;
        int openCount = 0;
        std::vector<std::string> started;
        std::vector<std::thread::id> threads;
    };

    explicit GatedDevice(Log& log) : log_(log) {}

    bool open() override {
        std::unique_lock lock(log_.mutex);
        ++log_.openCount;
        log_.threads.push_back(std::this_thread::get_id());
        log_.opening = true;
        log_.changed.notify_all();
        // Gives up rather than hang the test when it is never released.
        return log_.changed.wait_for(lock, kPatience, [this] { return log_.released; }) && log_.opens;
    }
    void close() override {}
    void start(const std::string& path) override {
        const std::lock_guard lock(log_.mutex);
        log_.started.push_back(path);
        log_.threads.push_back(std::this_thread::get_id());
    }
    bool playing() override {
        const std::lock_guard lock(log_.mutex);
        return !log_.started.empty();
    }

  private:
    Log& log_;
};

class CuePlayerTest : public ::testing::Test {
  protected:
    void waitUntilOpening() {
        std::unique_lock lock(log.mutex);
        ASSERT_TRUE(log.changed.wait_for(lock, kPatience, [this] { return log.opening; }));
    }
    void release() {
        {
            const std::lock_guard lock(log.mutex);
            log.released = true;
        }
        log.changed.notify_all();
    }

    GatedDevice::Log log;
    CuePlayer player{std::make_unique<GatedDevice>(log)};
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
    const std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.started, std::vector<std::string>{"pink.wav"}) << "a newer cue cuts off the older ones";
    EXPECT_EQ(log.openCount, 1);
    for (const std::thread::id thread : log.threads) {
        EXPECT_NE(thread, std::this_thread::get_id()) << "the device is used on the player's own thread";
    }
}

TEST_F(CuePlayerTest, EachCueOnAnOpenDeviceStartsInTheOrderAsked) {
    release();
    player.play("intro.wav");
    ASSERT_TRUE(player.playing());
    player.play("click.wav");
    ASSERT_TRUE(player.playing());
    const std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.started, (std::vector<std::string>{"intro.wav", "click.wav"}));
}

TEST_F(CuePlayerTest, ADeviceThatDoesNotOpenPlaysNothingAndIsNotTriedAgain) {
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

}  // namespace
}  // namespace sound
