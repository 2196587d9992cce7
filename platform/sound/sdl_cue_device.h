#pragma once

#include "cue_device.h"

struct Mix_Chunk;

namespace sound {

// The cue device through SDL2_mixer: one fixed channel, so a new cue cuts off the one playing.
class SdlCueDevice final : public CueDevice {
  public:
    SdlCueDevice() = default;
    ~SdlCueDevice() override;
    SdlCueDevice(const SdlCueDevice&) = delete;
    SdlCueDevice& operator=(const SdlCueDevice&) = delete;

    bool open() override;
    void close() override;
    void start(const std::string& path) override;
    [[nodiscard]] bool playing() override;

  private:
    void stop();

    bool open_ = false;
    Mix_Chunk* cue_ = nullptr;
};

}  // namespace sound
