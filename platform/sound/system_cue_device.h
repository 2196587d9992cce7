#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "cue_device.h"

namespace sound {

class SoundOutput;
class WaveReader;

// The cue device on the system's sound: a PulseAudio stream, or the ALSA device when no PulseAudio
// server answers. A thread of the device's own streams the wave file to it a block at a time, as
// the output takes it; a new cue cuts off the one playing within a block.
class SystemCueDevice final : public CueDevice {
  public:
    // alsaDevice: the ALSA device to fall back on.
    explicit SystemCueDevice(std::string alsaDevice = "default");
    ~SystemCueDevice() override;
    SystemCueDevice(const SystemCueDevice&) = delete;
    SystemCueDevice& operator=(const SystemCueDevice&) = delete;

    bool open() override;
    void close() override;
    void start(const std::string& path) override;
    [[nodiscard]] bool playing() override;

  private:
    void writeCues();
    void play(WaveReader& cue);
    [[nodiscard]] bool interrupted();

    std::string alsaDevice_;
    // Used by the writer only while it runs.
    std::unique_ptr<SoundOutput> output_;

    std::mutex mutex_;
    std::condition_variable wake_;
    // Set by start(): the cue playing stops, and next_, if any, plays.
    bool cutOff_ = false;
    std::unique_ptr<WaveReader> next_;
    bool sounding_ = false;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace sound
