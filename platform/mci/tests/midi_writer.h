#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mci::testing {

using Bytes = std::vector<std::uint8_t>;

// A MIDI variable-length number.
Bytes variableLength(std::uint32_t value);

// A chunk: four-letter tag, big-endian length (the body's own unless given), body.
Bytes chunk(std::string_view tag, const Bytes& body);
Bytes chunk(std::string_view tag, const Bytes& body, std::uint32_t declaredLength);

// The "MThd" chunk.
Bytes header(std::uint16_t format, std::uint16_t trackCount, std::uint16_t division);

// Writes the events of one track; each event takes its delta time in ticks.
class TrackWriter {
  public:
    TrackWriter& event(std::uint32_t delta, const Bytes& bytes);
    TrackWriter& tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter);
    TrackWriter& program(std::uint32_t delta, std::uint8_t channel, std::uint8_t program);
    TrackWriter& noteOn(std::uint32_t delta, std::uint8_t channel, std::uint8_t key,
                        std::uint8_t velocity = 100);
    TrackWriter& noteOff(std::uint32_t delta, std::uint8_t channel, std::uint8_t key);
    TrackWriter& controller(std::uint32_t delta, std::uint8_t channel, std::uint8_t number,
                            std::uint8_t value);
    // A meta event holding text: 0x01 text, 0x05 lyric, 0x06 marker.
    TrackWriter& text(std::uint32_t delta, std::uint8_t type, std::string_view text);
    TrackWriter& endOfTrack(std::uint32_t delta = 0);
    // The bytes written so far, and the "MTrk" chunk holding them.
    [[nodiscard]] const Bytes& events() const { return events_; }
    [[nodiscard]] Bytes chunk() const;

  private:
    Bytes events_;
};

// A whole file of format 0 (one track) or 1.
Bytes midiFile(std::uint16_t division, const std::vector<TrackWriter>& tracks);

Bytes operator+(Bytes a, const Bytes& b);

void writeFile(const std::string& path, const Bytes& bytes);

}  // namespace mci::testing
