/*
 * Turns a song position and a play range into text: a clock, a pair of clocks, or a bar with that
 * pair after it. Bar and clocks both measure from the range's start through the same two helpers,
 * so they agree with each other. An unknown position or end travels as an empty optional until it
 * is printed as dashes, and no state is kept between calls.
 */
#include "progress.h"

#include <algorithm>

namespace sonarello_play {
namespace {

// Where the position is from the range's start; a loop that goes back moves it back too.
std::optional<std::int32_t> intoRange(std::optional<std::int32_t> position, const PlayRange& range) {
    if (!position) {
        return std::nullopt;
    }
    return std::max(0, *position - range.from);
}

std::optional<std::int32_t> span(const PlayRange& range) {
    if (!range.to) {
        return std::nullopt;
    }
    return std::max(0, *range.to - range.from);
}

}  // namespace

std::string clockText(std::optional<std::int32_t> milliseconds) {
    if (!milliseconds || *milliseconds < 0) {
        return "--:--";
    }
    const std::int32_t seconds = *milliseconds / 1000;
    const std::int32_t rest = seconds % 60;
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string rangeClock(std::optional<std::int32_t> position, const PlayRange& range) {
    return clockText(intoRange(position, range)) + " / " + clockText(span(range));
}

std::string progressLine(std::optional<std::int32_t> position, const PlayRange& range, bool paused,
                         int width) {
    const std::optional<std::int32_t> into = intoRange(position, range);
    const std::optional<std::int32_t> length = span(range);
    int filled = 0;
    // A zero-length range leaves the bar empty, as the division below needs a length above 0.
    if (into && length && *length > 0) {
        // Capping the position at the length keeps `filled` within `width`; past it, `width -
        // filled` would go negative and become a huge size. The product is 64-bit because
        // milliseconds times width can outgrow 32 bits. Rounds down: 1250 of 2500 ms at width 6
        // fills 3.
        const auto share = static_cast<std::int64_t>(std::min(*into, *length)) * width / *length;
        filled = static_cast<int>(share);
    }
    std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(width - filled), '-') + "] " +
                       rangeClock(position, range);
    if (paused) {
        line += " (paused)";
    }
    return line;
}

}  // namespace sonarello_play
