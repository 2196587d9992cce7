#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mci_errors.h"

namespace mci {

// A song's length, read from its file without playing it.
struct SongLength {
    Error error = Error::None;
    std::int32_t milliseconds = 0;
};
[[nodiscard]] SongLength readSongLength(const std::string& path);

// A song written to a WAV file without a sound device.
struct RenderRequest {
    std::string midiPath;
    std::int32_t from = 0;
    std::optional<std::int32_t> to;  // none: to the end
    int tempoPercent = 100;
    int volumePercent = 100;
    int loops = -1;  // -1: no loop points; otherwise how many times the loop section plays (finite)
    std::string wavPath;
};
[[nodiscard]] Error renderToWave(const RenderRequest& request);

}  // namespace mci
