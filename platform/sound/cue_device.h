#pragma once

#include <string>

namespace sound {

// The sound device that cues play on, used from one thread at a time.
class CueDevice {
  public:
    virtual ~CueDevice() = default;
    // Opens the device; false when there is none. May take a noticeable while.
    virtual bool open() = 0;
    // Closes an open device, stopping the cue playing.
    virtual void close() = 0;
    // Stops the cue playing, then starts the wave file at path; a missing or broken file plays nothing.
    virtual void start(const std::string& path) = 0;
    // Whether a cue is sounding now.
    [[nodiscard]] virtual bool playing() = 0;
};

}  // namespace sound
