#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mci_errors.h"

namespace mci {

struct RenderRequest {
    std::string midiPath;
    std::int32_t from = 0;           // milliseconds, as a play's
    std::optional<std::int32_t> to;  // absent: to the end
    int tempoPercent = 100;          // 25..400
    int volumePercent = 100;         // 0..100
    int loops = -1;                  // -1: no loop points; else >= 1, so that the render ends
    std::string wavPath;
};

// Renders the song to a 16-bit stereo 44100 Hz WAV file, as fast as the processor allows, with the
// ring of its last notes (at most 2 s) after its end. Needs no sound device: a synthesizer of its
// own on the bank an open would choose, so a song playing meanwhile is untouched. Errors as an open's
// and a play's (ParameterOutOfRange for a bad range, tempo, volume or loop count), and
// WaveUnwritable when the WAV file cannot be written.
[[nodiscard]] Error renderToWave(const RenderRequest& request);

}  // namespace mci
