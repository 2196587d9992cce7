#pragma once

#include <cstdint>
#include <string>

#include "mci_errors.h"

namespace mci {

struct SongLength {
    Error error = Error::None;
    std::int32_t milliseconds = 0;  // rounded up; 0 unless error is Error::None
};

// A MIDI file's length without playing it, read and checked as an open reads it (with its errors),
// in the milliseconds a play's range may reach.
[[nodiscard]] SongLength readSongLength(const std::string& path);

}  // namespace mci
