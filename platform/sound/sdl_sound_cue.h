#pragma once

#include <string>

#include "sound_cue.h"

struct Mix_Chunk;

namespace sound {

// Plays cues through SDL2_mixer on one fixed channel, so a new cue cuts off the one playing.
// The sound device opens at the first cue; if it cannot, every cue plays nothing.
// Use from one thread.
class SdlSoundCue final : public SoundCue {
public:
    SdlSoundCue() = default;
    ~SdlSoundCue() override;
    SdlSoundCue(const SdlSoundCue&) = delete;
    SdlSoundCue& operator=(const SdlSoundCue&) = delete;

    void play(const std::string& path) override;

    // Whether a cue is sounding now.
    [[nodiscard]] bool playing() const;

private:
    enum class Device { Unopened, Open, Unavailable };

    bool openDevice();
    void stopCue();

    Device device_ = Device::Unopened;
    Mix_Chunk* cue_ = nullptr;
};

}  // namespace sound
