/*
 * Reduces a MIDI file to its length in seconds, its tempo changes and the channels and programs it
 * uses. The header gives the track count and the ticks per quarter note; each track is then walked
 * within its own slice of the file, so its events cannot read into the next chunk. All tracks
 * write to one tempo map, and only when the last is done are ticks turned into seconds.
 */
#include "midi_summary.h"

#include <algorithm>
#include <map>
#include <string>

#include "byte_reader.h"

namespace asset_files {
namespace {

constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds per quarter note
constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint8_t kSysEx = 0xF0;
constexpr std::uint8_t kSysExContinuation = 0xF7;
constexpr std::uint8_t kEndOfTrack = 0x2F;
constexpr std::uint8_t kSetTempo = 0x51;

// Each byte adds seven bits, highest first, and a clear top bit ends the number: 0x83 0x60 gives 3
// * 128 + 96 = 480. Four bytes limit the value to 0x0FFFFFFF.
std::uint32_t ReadVariableLength(ByteReader& reader) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t byte = reader.u8();
        value = (value << 7) | (byte & 0x7Fu);
        if ((byte & 0x80) == 0) {
            return value;
        }
    }
    throw FormatError("variable-length number longer than four bytes");
}

// Program change (0xC) and channel pressure (0xD) carry one data byte, the other channel messages
// two. The status must already be resolved, since a data byte passed here would be misread.
int DataBytesOf(std::uint8_t status) {
    const int kind = status >> 4;
    return (kind == 0xC || kind == 0xD) ? 1 : 2;
}

// Reads one MTrk body; adds its tempo changes to tempoMap and returns its End of Track tick.
std::uint32_t ReadTrack(std::span<const std::uint8_t> body, std::map<std::uint32_t, std::uint32_t>& tempoMap,
                        MidiSummary& summary) {
    ByteReader reader(body);
    std::uint32_t tick = 0;
    // Zero means that no status is in force; a real status byte has its top bit set and so cannot
    // be zero.
    std::uint8_t runningStatus = 0;
    while (!reader.atEnd()) {
        tick += ReadVariableLength(reader);
        std::uint8_t status = reader.u8();
        if (status == kMeta) {
            // Meta and system-exclusive events cancel running status, so the next channel event
            // has to bring its own status byte.
            runningStatus = 0;
            const std::uint8_t type = reader.u8();
            const std::uint32_t length = ReadVariableLength(reader);
            ByteReader data(reader.take(length));
            if (type == kSetTempo) {
                if (length != 3) {
                    throw FormatError("tempo event of the wrong length");
                }
                const std::uint32_t tempo = (static_cast<std::uint32_t>(data.u8()) << 16) |
                                            (static_cast<std::uint32_t>(data.u8()) << 8) | data.u8();
                if (tempo == 0) {
                    throw FormatError("tempo of zero");
                }
                // The map keeps changes sorted by tick whichever track they come from. A second
                // change at the same tick replaces the first, though tempoEvents counts both.
                tempoMap[tick] = tempo;
                ++summary.tempoEvents;
            } else if (type == kEndOfTrack) {
                if (!reader.atEnd()) {
                    throw FormatError("events after End of Track");
                }
                return tick;
            }
            continue;
        }
        if (status == kSysEx || status == kSysExContinuation) {
            runningStatus = 0;
            reader.skip(ReadVariableLength(reader));
            continue;
        }
        std::uint8_t firstData = 0;
        if ((status & 0x80) == 0) {
            if (runningStatus == 0) {
                throw FormatError("data byte without running status at track offset " +
                                  std::to_string(reader.position() - 1));
            }
            // The byte just read was no status but the first data byte, so it is kept as such and
            // the remembered status applies.
            firstData = status;
            status = runningStatus;
        } else if (status >= 0xF0) {
            throw FormatError("system message inside a track");
        } else {
            runningStatus = status;
            firstData = reader.u8();
        }
        const std::uint8_t secondData = DataBytesOf(status) == 2 ? reader.u8() : 0;
        if ((firstData & 0x80) != 0 || (secondData & 0x80) != 0) {
            throw FormatError("status byte where a data byte belongs");
        }
        const int channel = status & 0x0F;
        const int kind = status >> 4;
        // A note-on with velocity 0 is a note-off, so it does not mark the channel as playing.
        if (kind == 0x9 && secondData > 0) {
            summary.channelsWithNotes.insert(channel);
        } else if (kind == 0xC && channel != 9) {
            summary.programs.insert(firstData);
        }
    }
    throw FormatError("track without End of Track");
}

// Adds up the stretches between tempo changes, each at the tempo in force during it, then the rest
// up to endTick. With division 480, a change to 1,000,000 at tick 480 and the end at 960, that is
// 0.5 + 1.0 = 1.5 seconds.
double SecondsAt(std::uint32_t endTick, const std::map<std::uint32_t, std::uint32_t>& tempoMap,
                 int division) {
    double seconds = 0.0;
    std::uint32_t tick = 0;
    std::uint32_t tempo = kDefaultTempo;
    for (const auto& [changeTick, newTempo] : tempoMap) {
        // Changes at or after the end have no effect on the length, and stopping here keeps the
        // unsigned endTick - tick from wrapping.
        if (changeTick >= endTick) {
            break;
        }
        seconds += static_cast<double>(changeTick - tick) * tempo / 1e6 / division;
        tick = changeTick;
        tempo = newTempo;
    }
    return seconds + static_cast<double>(endTick - tick) * tempo / 1e6 / division;
}

}  // namespace

MidiSummary ReadMidiSummary(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    if (reader.text(4) != "MThd" || reader.u32be() != 6) {
        throw FormatError("not a MIDI header");
    }
    MidiSummary summary;
    summary.format = reader.u16be();
    summary.trackCount = reader.u16be();
    summary.division = reader.u16be();
    if (summary.format > 2 || summary.trackCount == 0) {
        throw FormatError("MIDI header with impossible format or no tracks");
    }
    // A set top bit marks time-code division, for which the conversion by quarter notes does not
    // hold; zero would make SecondsAt divide by zero.
    if (summary.division == 0 || (summary.division & 0x8000) != 0) {
        throw FormatError("MIDI division is not in ticks per quarter note");
    }
    std::map<std::uint32_t, std::uint32_t> tempoMap;
    for (int track = 0; track < summary.trackCount; ++track) {
        if (reader.text(4) != "MTrk") {
            throw FormatError("track " + std::to_string(track) + " is not an MTrk chunk");
        }
        const std::uint32_t length = reader.u32be();
        summary.lastTick = std::max(summary.lastTick, ReadTrack(reader.take(length), tempoMap, summary));
    }
    if (!reader.atEnd()) {
        throw FormatError("bytes after the last track");
    }
    // Has to follow the loop, because a later track may still add a tempo change or a later end.
    summary.seconds = SecondsAt(summary.lastTick, tempoMap, summary.division);
    return summary;
}

}  // namespace asset_files
