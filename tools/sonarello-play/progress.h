#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sonarello_play {

// The part of the song a play covers, in the song's milliseconds; no end when the length is unknown.
struct PlayRange {
    std::int32_t from = 0;
    std::optional<std::int32_t> to;
};

// Milliseconds as minutes and seconds: "1:05"; "--:--" for none.
std::string clockText(std::optional<std::int32_t> milliseconds);

// The song's position as a time into the range (0 before its start), and the range's length:
// "0:12 / 0:30".
std::string rangeClock(std::optional<std::int32_t> position, const PlayRange& range);

// One line of progress through the range, `width` characters of bar: "[#####-----] 0:12 / 0:30",
// " (paused)" after it while paused. Without an end the bar stays empty.
std::string progressLine(std::optional<std::int32_t> position, const PlayRange& range, bool paused,
                         int width);

}  // namespace sonarello_play
