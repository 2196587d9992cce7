#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "sound_cue.h"

struct Mix_Chunk;

namespace sound {

// Plays cues through SDL2_mixer on one fixed channel, so a new cue cuts off the one playing.
// The sound device opens at a cue and closes again once the cue has been silent for a while,
// long after its tail has left the device: an open device costs processor time even in silence.
// If the device cannot be opened, every cue plays nothing.
// play() and playing() are meant for one thread; a helper thread closes the idle device.
class SdlSoundCue final : public SoundCue {
  public:
    using Clock = std::chrono::steady_clock;
    // The time that the silence before closing the device is measured in; tests pass their own.
    using Now = std::function<Clock::time_point()>;

    explicit SdlSoundCue(Now now = Clock::now);
    ~SdlSoundCue() override;
    SdlSoundCue(const SdlSoundCue&) = delete;
    SdlSoundCue& operator=(const SdlSoundCue&) = delete;

    void play(const std::string& path) override;

    // Whether a cue is sounding now.
    [[nodiscard]] bool playing();
    // Whether the sound device is open.
    [[nodiscard]] bool deviceOpen();

    // How long the device stays open after the cue has ended.
    static constexpr std::chrono::milliseconds kCloseAfterSilence{1000};

    // Closes the device if no cue has sounded for kCloseAfterSilence. The helper thread does this
    // every quarter of a second.
    void closeIfIdle();

  private:
    enum class Device { Closed, Open, Unavailable };

    bool openDevice();
    void closeDevice();
    void stopCue();
    void closeWhenIdle();
    void closeIfIdleLocked();

    Now now_;
    std::mutex mutex_;
    std::condition_variable wake_;
    Device device_ = Device::Closed;
    Mix_Chunk* cue_ = nullptr;
    Clock::time_point lastSound_;
    bool stopping_ = false;
    std::thread closer_;
};

}  // namespace sound
