#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "wave_reader.h"

namespace sound {

// An open stream to the sound server or the sound card, fed with the samples of wave files.
// Used from one thread at a time.
class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    // Makes the stream take samples in format, converted if need be; false when it cannot.
    [[nodiscard]] virtual bool use(const WaveFormat& format) = 0;
    // Writes whole frames, blocking until the stream has taken them; false when the stream failed.
    [[nodiscard]] virtual bool write(const char* samples, std::size_t frames) = 0;
    // Waits until what has been written has played.
    virtual void drain() = 0;
    // Throws away what has been written and not played yet.
    virtual void discard() = 0;
};

// A stream over PulseAudio's simple API, first in format; null when no server answers.
// The client library is opened at the first call.
[[nodiscard]] std::unique_ptr<SoundOutput> OpenPulseOutput(const WaveFormat& format);
// A stream on the ALSA device of that name ("default", "null", ...); null when it cannot be opened.
// The library is opened at the first call.
[[nodiscard]] std::unique_ptr<SoundOutput> OpenAlsaOutput(const std::string& device);

}  // namespace sound
