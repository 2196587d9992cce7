#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "cue_device.h"
#include "sound_cue.h"

namespace sound {

// Plays cues on a device that a thread of its own opens, plays on and closes, so a cue never holds
// up its caller: opening the device or reading the file happens there. A new cue cuts off the one
// playing; of cues asked for while the device is busy opening, only the last one plays.
// The device closes again once it has been silent for a while, long after the cue's tail has left
// it: an open device costs processor time even in silence. If it cannot be opened, the cue plays
// nothing, and so do the cues of the next second; the first cue after that tries the device again,
// so the cues come back when a sound server starts after the program.
// play(), playing() and deviceOpen() are meant for one thread.
class CuePlayer : public SoundCue {
  public:
    using Clock = std::chrono::steady_clock;
    // The time now; the clock is read on the player's own thread.
    using Now = std::function<Clock::time_point()>;

    explicit CuePlayer(std::unique_ptr<CueDevice> device, Now now = Clock::now);
    ~CuePlayer() override;
    CuePlayer(const CuePlayer&) = delete;
    CuePlayer& operator=(const CuePlayer&) = delete;

    void play(const std::string& path) override;

    // Whether a cue is sounding, once every cue asked for so far has been started.
    [[nodiscard]] bool playing();
    // Whether the sound device is open, once every cue asked for so far has been started.
    [[nodiscard]] bool deviceOpen();

    // How long the device stays open after the cue has ended.
    static constexpr std::chrono::milliseconds kCloseAfterSilence{1000};
    // How long after a failed open cues play nothing rather than try the device again.
    static constexpr std::chrono::milliseconds kRetryOpenAfter{1000};

  private:
    enum class State { Closed, Open, Unavailable };

    void run();
    void startPending(std::unique_lock<std::mutex>& lock);
    void closeWhenSilent(std::unique_lock<std::mutex>& lock);
    void waitUntilStarted(std::unique_lock<std::mutex>& lock);

    std::unique_ptr<CueDevice> device_;
    Now now_;
    // Held while the device is used; play() never takes it.
    std::mutex deviceMutex_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable started_;
    std::optional<std::string> pending_;
    std::uint64_t asked_ = 0;
    std::uint64_t handled_ = 0;
    State state_ = State::Closed;
    Clock::time_point lastSound_;
    Clock::time_point failedOpen_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace sound
