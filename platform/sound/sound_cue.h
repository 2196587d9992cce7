#pragma once

#include <string>

namespace sound {

// Asynchronous playback of a wave file by name, one cue at a time.
class SoundCue {
  public:
    virtual ~SoundCue() = default;
    // Starts the wave file at path and returns at once; a cue still playing stops. A missing or
    // broken file, or no sound device, plays nothing and is not reported.
    virtual void play(const std::string& path) = 0;
};

}  // namespace sound
