#pragma once

#include <cstdint>
#include <vector>

namespace mci {

struct TempoChange {
    std::uint32_t tick = 0;
    std::uint32_t microsecondsPerQuarter = 0;  // > 0
};

// Converts between a MIDI file's ticks and milliseconds from its start. Before the first change the
// tempo is the standard 500000 microseconds per quarter note (120 beats per minute).
class TempoMap {
  public:
    static constexpr std::uint32_t kDefaultMicrosecondsPerQuarter = 500000;

    // Expects division > 0 and changes sorted by tick, each with a tempo > 0; of several changes at
    // one tick the last one counts.
    TempoMap(std::uint16_t ticksPerQuarter, std::vector<TempoChange> changes);

    [[nodiscard]] double millisecondsAt(double tick) const;
    // The inverse of millisecondsAt; negative milliseconds give tick 0.
    [[nodiscard]] double tickAt(double milliseconds) const;

  private:
    struct Segment {
        double startTick;
        double startMilliseconds;
        double millisecondsPerTick;
    };
    std::vector<Segment> segments_;  // sorted, the first starting at tick 0
};

}  // namespace mci
