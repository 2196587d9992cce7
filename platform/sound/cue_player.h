#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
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
// it: an open device costs processor time even in silence. If it cannot be opened, cues play nothing.
// play(), playing() and deviceOpen() are meant for one thread.
class CuePlayer : public SoundCue {
  public:
    explicit CuePlayer(std::unique_ptr<CueDevice> device);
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

  private:
    enum class State { Closed, Open, Unavailable };

    void run();
    void startPending(std::unique_lock<std::mutex>& lock);
    void closeWhenSilent(std::unique_lock<std::mutex>& lock);
    void waitUntilStarted(std::unique_lock<std::mutex>& lock);

    std::unique_ptr<CueDevice> device_;
    // Held while the device is used; play() never takes it.
    std::mutex deviceMutex_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable started_;
    std::optional<std::string> pending_;
    std::uint64_t asked_ = 0;
    std::uint64_t handled_ = 0;
    State state_ = State::Closed;
    std::chrono::steady_clock::time_point lastSound_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace sound
