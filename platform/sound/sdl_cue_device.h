#pragma once

#include <SDL_audio.h>

#include <memory>

#include "cue_device.h"

namespace sound {

struct SdlAudio;

// The cue device through SDL2's own audio: one stream, into which the wave file being played is
// converted a little at a time, so a new cue cuts off the one playing and a cue costs only its file.
class SdlCueDevice final : public CueDevice {
  public:
    SdlCueDevice();
    ~SdlCueDevice() override;
    SdlCueDevice(const SdlCueDevice&) = delete;
    SdlCueDevice& operator=(const SdlCueDevice&) = delete;

    bool open() override;
    void close() override;
    void start(const std::string& path) override;
    [[nodiscard]] bool playing() override;

  private:
    class Cue;

    static void SDLCALL fill(void* device, Uint8* out, int length);

    const SdlAudio* sdl_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    // Read by SDL's audio thread while the device is not locked.
    std::unique_ptr<Cue> cue_;
};

}  // namespace sound
