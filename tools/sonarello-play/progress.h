#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sonarello_play {

// Milliseconds as minutes and seconds: "1:05"; "--:--" for none.
std::string clockText(std::optional<std::int32_t> milliseconds);

// One line of progress, `width` characters of bar: "[#####-----] 0:12 / 0:30", " (paused)" after
// it while paused. Without a length the bar stays empty.
std::string progressLine(std::optional<std::int32_t> position, std::optional<std::int32_t> length,
                         bool paused, int width);

}  // namespace sonarello_play
