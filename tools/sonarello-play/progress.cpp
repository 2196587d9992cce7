#include "progress.h"

#include <algorithm>

namespace sonarello_play {

std::string clockText(std::optional<std::int32_t> milliseconds) {
    if (!milliseconds || *milliseconds < 0) {
        return "--:--";
    }
    const std::int32_t seconds = *milliseconds / 1000;
    const std::int32_t rest = seconds % 60;
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string progressLine(std::optional<std::int32_t> position, std::optional<std::int32_t> length,
                         bool paused, int width) {
    int filled = 0;
    if (position && length && *length > 0) {
        const auto share = static_cast<std::int64_t>(std::clamp(*position, 0, *length)) * width / *length;
        filled = static_cast<int>(share);
    }
    std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(width - filled), '-') + "] " +
                       clockText(position) + " / " + clockText(length);
    if (paused) {
        line += " (paused)";
    }
    return line;
}

}  // namespace sonarello_play
