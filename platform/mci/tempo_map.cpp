/*
 * Turns a list of tempo changes into segments of constant tempo, each holding its start in ticks
 * and in milliseconds and its milliseconds per tick. Both conversions find the segment around
 * their argument by binary search and go on linearly from its start, so they never add up earlier
 * changes. With 500 ticks per quarter and a change to 250000 at tick 1000, the second segment
 * starts at 1000 ms with 0.5 ms per tick: tick 1200 gives 1100 ms, and back.
 */
#include "tempo_map.h"

#include <algorithm>
#include <cassert>

namespace mci {

TempoMap::TempoMap(std::uint16_t ticksPerQuarter, std::vector<TempoChange> changes) {
    assert(ticksPerQuarter > 0);
    assert(std::is_sorted(changes.begin(), changes.end(),
                          [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; }));
    const auto millisecondsPerTick = [ticksPerQuarter](std::uint32_t microsecondsPerQuarter) {
        assert(microsecondsPerQuarter > 0);
        return microsecondsPerQuarter / 1000.0 / ticksPerQuarter;
    };
    segments_.push_back({0.0, 0.0, millisecondsPerTick(kDefaultMicrosecondsPerQuarter)});
    for (const TempoChange& change : changes) {
        Segment& last = segments_.back();
        const double tick = change.tick;
        // Overwriting the rate lets the last change at a tick win, and a change at tick 0 replace
        // the default tempo. It also keeps segments of zero length out.
        if (tick == last.startTick) {
            last.millisecondsPerTick = millisecondsPerTick(change.microsecondsPerQuarter);
            continue;
        }
        const double start = last.startMilliseconds + (tick - last.startTick) * last.millisecondsPerTick;
        segments_.push_back({tick, start, millisecondsPerTick(change.microsecondsPerQuarter)});
    }
}

double TempoMap::millisecondsAt(double tick) const {
    const auto after = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                        [](double t, const Segment& s) { return t < s.startTick; });
    // Only a negative argument finds no segment; it takes the first, and the clamp below makes it
    // 0.
    const Segment& segment = after == segments_.begin() ? segments_.front() : *std::prev(after);
    return segment.startMilliseconds +
           (std::max(tick, 0.0) - segment.startTick) * segment.millisecondsPerTick;
}

double TempoMap::tickAt(double milliseconds) const {
    const auto after = std::upper_bound(segments_.begin(), segments_.end(), milliseconds,
                                        [](double ms, const Segment& s) { return ms < s.startMilliseconds; });
    const Segment& segment = after == segments_.begin() ? segments_.front() : *std::prev(after);
    return segment.startTick +
           (std::max(milliseconds, 0.0) - segment.startMilliseconds) / segment.millisecondsPerTick;
}

}  // namespace mci
