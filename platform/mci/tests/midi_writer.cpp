/*
 * Assembles Standard MIDI Files in memory. TrackWriter's methods all append through event(), which
 * puts a delta time before the raw bytes; chunk() then wraps the buffer with its tag and length,
 * and midiFile joins the header and the tracks. Values are not validated, and the caller must add
 * endOfTrack itself, so malformed tracks can be built as well.
 */
#include "midi_writer.h"

#include <fstream>
#include <stdexcept>

namespace mci::testing {

Bytes variableLength(std::uint32_t value) {
    Bytes reversed{static_cast<std::uint8_t>(value & 0x7FU)};
    // Seven bits are taken at a time from the low end, so the bytes come out backwards. 200 yields
    // 48 then 81 in hex, returned as 81 48; 0 yields a single zero byte.
    while ((value >>= 7U) != 0) {
        reversed.push_back(static_cast<std::uint8_t>(0x80U | (value & 0x7FU)));
    }
    return {reversed.rbegin(), reversed.rend()};
}

// The declared length is written as given, highest byte first, and may differ from the body's real
// size.
Bytes chunk(std::string_view tag, const Bytes& body, std::uint32_t declaredLength) {
    Bytes bytes(tag.begin(), tag.end());
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(declaredLength >> static_cast<unsigned>(shift)));
    }
    return bytes + body;
}

Bytes chunk(std::string_view tag, const Bytes& body) {
    return chunk(tag, body, static_cast<std::uint32_t>(body.size()));
}

Bytes header(std::uint16_t format, std::uint16_t trackCount, std::uint16_t division) {
    const auto word = [](std::uint16_t value) {
        return Bytes{static_cast<std::uint8_t>(value >> 8U), static_cast<std::uint8_t>(value & 0xFFU)};
    };
    return chunk("MThd", word(format) + word(trackCount) + word(division));
}

TrackWriter& TrackWriter::event(std::uint32_t delta, const Bytes& bytes) {
    const Bytes number = variableLength(delta);
    events_.insert(events_.end(), number.begin(), number.end());
    events_.insert(events_.end(), bytes.begin(), bytes.end());
    return *this;
}

TrackWriter& TrackWriter::tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter) {
    // The tempo takes three bytes, highest first: 500000 is 07 A1 20. Bits above the 24th are
    // dropped.
    return event(delta, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(microsecondsPerQuarter >> 16U),
                         static_cast<std::uint8_t>(microsecondsPerQuarter >> 8U),
                         static_cast<std::uint8_t>(microsecondsPerQuarter)});
}

TrackWriter& TrackWriter::program(std::uint32_t delta, std::uint8_t channel, std::uint8_t number) {
    // The channel is merged in unmasked, so it must be 0..15 or it would alter the message type.
    return event(delta, {static_cast<std::uint8_t>(0xC0U | channel), number});
}

TrackWriter& TrackWriter::noteOn(std::uint32_t delta, std::uint8_t channel, std::uint8_t key,
                                 std::uint8_t velocity) {
    return event(delta, {static_cast<std::uint8_t>(0x90U | channel), key, velocity});
}

TrackWriter& TrackWriter::noteOff(std::uint32_t delta, std::uint8_t channel, std::uint8_t key) {
    return event(delta, {static_cast<std::uint8_t>(0x80U | channel), key, 0});
}

TrackWriter& TrackWriter::controller(std::uint32_t delta, std::uint8_t channel, std::uint8_t number,
                                     std::uint8_t value) {
    return event(delta, {static_cast<std::uint8_t>(0xB0U | channel), number, value});
}

TrackWriter& TrackWriter::text(std::uint32_t delta, std::uint8_t type, std::string_view text) {
    return event(delta, Bytes{0xFF, type} + variableLength(static_cast<std::uint32_t>(text.size())) +
                            Bytes(text.begin(), text.end()));
}

TrackWriter& TrackWriter::endOfTrack(std::uint32_t delta) { return event(delta, {0xFF, 0x2F, 0x00}); }

// The qualifier is needed because the member's own name hides the free function.
Bytes TrackWriter::chunk() const { return testing::chunk("MTrk", events_); }

Bytes midiFile(std::uint16_t division, const std::vector<TrackWriter>& tracks) {
    // Format 0 holds exactly one track; any other count is written as format 1.
    Bytes bytes = header(tracks.size() == 1 ? 0 : 1, static_cast<std::uint16_t>(tracks.size()), division);
    for (const TrackWriter& track : tracks) {
        bytes = bytes + track.chunk();
    }
    return bytes;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers both
    // opening and writing.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace mci::testing
