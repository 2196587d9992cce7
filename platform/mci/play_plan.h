#pragma once

#include <cstdint>
#include <optional>

#include "mci_errors.h"
#include "midi_file.h"
#include "sequencer.h"

namespace mci {

struct PlayPlan {
    PlayRequest request;  // meaningful only when error is Error::None
    Error error = Error::None;
};

// Checks a play from `from` to `to` milliseconds (absent: to the end) against the song and plans
// it. With `loops` (>= 0; 0: without end) the song's loop section, or the whole range when it marks
// none, repeats within the range. ParameterOutOfRange for a range outside the song (its length
// rounded up) or a negative count.
[[nodiscard]] PlayPlan planPlay(const MidiSong& song, std::int32_t from, std::optional<std::int32_t> to,
                                std::optional<std::int32_t> loops);

// The song's length in whole milliseconds, rounded up as planPlay's range check rounds it.
[[nodiscard]] std::int32_t lengthInMilliseconds(const MidiSong& song);

}  // namespace mci
