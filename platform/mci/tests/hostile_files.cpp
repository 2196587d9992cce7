/*
 * Builds songs and sound banks that push a MIDI reader to its limits in notes, tracks, tempo
 * changes, presets, zones or sample size. Each song function checks its byte budget, subtracts the
 * fixed bytes, divides the rest by the cost of a note or event, and then writes that many, so the
 * counts depend on the exact encoding used below them. The font functions return a builder, which
 * leaves writing to the caller. The sparse bank is the exception: it is serialized, patched and
 * written to disk here.
 */
#include "hostile_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace mci::testing {
namespace {

constexpr std::uint16_t kDivision = 96;
constexpr std::uint8_t kKey = 60;
constexpr std::uint8_t kVelocity = 100;
constexpr std::uint8_t kSustainPedal = 64;
constexpr std::size_t kHeaderBytes = 14;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kEndOfTrackBytes = 4;
constexpr std::size_t kTempoBytes = 7;  // with a one-byte delta

constexpr std::uint32_t kSilentPoints = 46;  // the standard's silence after a sample

// Reads four bytes, lowest first, as RIFF sizes are stored: 10 27 00 00 gives 0x2710, or 10000.
// at() throws if the field runs past the end.
std::uint32_t numberAt(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes.at(at) | (bytes.at(at + 1) << 8U) | (bytes.at(at + 2) << 16U) |
                                      (bytes.at(at + 3) << 24U));
}

// Goes through the whole 32-bit value so that carries reach the higher bytes: FF 00 00 00 plus 1
// becomes 00 01 00 00. A sum past 32 bits wraps.
void addTo(Bytes& bytes, std::size_t at, std::uint32_t more) {
    const std::uint32_t value = numberAt(bytes, at) + more;
    for (std::size_t i = 0; i < 4; ++i) {
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Each song needs this much room for an event in each track.
void requireRoom(std::size_t maxBytes) {
    // The callers subtract fixed sizes from unsigned budgets, so a budget that is too small would
    // wrap round to an enormous event count.
    if (maxBytes < 16 * 1024) {
        throw std::invalid_argument("a worst-case song needs at least 16 KiB");
    }
}

// Adds `count` note-ons of `key` on the first channel at one tick, the first with its status byte only when
// `withStatus`; a velocity of 0 makes them note-offs.
void repeatNotes(TrackWriter& track, std::uint8_t key, std::uint8_t velocity, std::size_t count,
                 bool withStatus) {
    for (std::size_t i = 0; i < count; ++i) {
        if (i == 0 && withStatus) {
            track.event(0, {0x90, key, velocity});
        } else {
            // Two data bytes alone reuse the track's last status byte, so without `withStatus` the
            // caller must have left a note-on status in force.
            track.event(0, {key, velocity});
        }
    }
}

}  // namespace

Bytes stackedNotesSong(std::size_t maxBytes) {
    requireRoom(maxBytes);
    // Every event but the first note-on takes three bytes.
    const std::size_t fixed = kHeaderBytes + kChunkHeaderBytes + 1 + kEndOfTrackBytes;
    // A note costs six bytes, three for its start and three for its end. With 16384 bytes, fixed
    // is 27 and 16357 / 6 gives 2726 notes, for a file of 16383 bytes.
    const std::size_t notes = (maxBytes - fixed) / 6;
    TrackWriter track;
    repeatNotes(track, kKey, kVelocity, notes, true);
    // These continue the note-on status of the first run. An 0x80 note-off would need a status
    // byte of its own and break the size sum above.
    repeatNotes(track, kKey, 0, notes, false);
    return midiFile(kDivision, {track.endOfTrack()});
}

Bytes manyTracksSong(std::size_t maxBytes) {
    requireRoom(maxBytes);
    const std::size_t perTrack = (maxBytes - kHeaderBytes) / kMaxMidiTracks;
    // The 1 is the status byte of the track's first note event; the rest take three bytes each.
    // Both divisions round down, so the file stays within the budget.
    const std::size_t events = (perTrack - kChunkHeaderBytes - kTempoBytes - 1 - kEndOfTrackBytes) / 3;
    std::vector<TrackWriter> tracks(kMaxMidiTracks);
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        tracks[t].tempo(0, 500000);
        // No track holds both ends of a note, so a reader can pair them only across tracks. Each
        // track needs its own first status byte, as running status does not carry over from
        // another chunk.
        repeatNotes(tracks[t], kKey, t < tracks.size() / 2 ? kVelocity : 0, events, true);
        tracks[t].endOfTrack();
    }
    return midiFile(kDivision, tracks);
}

Bytes manyTemposSong(std::size_t maxBytes) {
    requireRoom(maxBytes);
    const std::size_t half = (maxBytes - kHeaderBytes) / 2;
    TrackWriter conductor;
    const std::size_t changes = (half - kChunkHeaderBytes - kEndOfTrackBytes) / kTempoBytes;
    for (std::size_t i = 0; i < changes; ++i) {
        // Alternating two tempos makes each change differ from the one before it. The delta of 1
        // starts them at tick 1, after the tempo changes the other tracks make at tick 0.
        conductor.tempo(1, i % 2 == 0 ? 500000 : 400000);
    }
    std::vector<TrackWriter> tracks{conductor.endOfTrack()};
    const std::size_t perTrack = half / (kMaxMidiTracks - 1);
    // A tempo change and a note-on of four bytes, then a note-off and a note-on of three bytes each.
    const std::size_t notes = (perTrack - kChunkHeaderBytes - kTempoBytes - 4 - 3 - kEndOfTrackBytes) / 6 + 1;
    for (std::size_t t = 1; t < kMaxMidiTracks; ++t) {
        TrackWriter track;
        // Tracks are spread over the 16 channels by index, so track 17 shares channel 1 with track
        // 1.
        track.tempo(0, 600000).noteOn(0, static_cast<std::uint8_t>(t % 16), kKey);
        for (std::size_t n = 1; n < notes; ++n) {
            const auto key = static_cast<std::uint8_t>(n % 128);
            track.event(1, {static_cast<std::uint8_t>((n - 1) % 128), 0}).event(0, {key, kVelocity});
        }
        tracks.push_back(track.event(1, {static_cast<std::uint8_t>((notes - 1) % 128), 0}).endOfTrack());
    }
    return midiFile(kDivision, tracks);
}

Bytes runningStatusSong(std::size_t maxBytes) {
    requireRoom(maxBytes);
    // Pedal down, the first note-on, pedal up and the end take four bytes each; the other 2n - 1
    // events three.
    const std::size_t fixed = kHeaderBytes + kChunkHeaderBytes + 4 * 4 - 3;
    // The - 3 is there because the first note-on is already among the four-byte events. With 16384
    // bytes, fixed is 35 and 16349 / 6 gives 2724 notes.
    const std::size_t notes = (maxBytes - fixed) / 6;
    TrackWriter track;
    track.event(0, {0xB0, kSustainPedal, 127}).noteOn(0, 0, 0, 1);
    for (std::size_t n = 1; n < notes; ++n) {
        const auto key = static_cast<std::uint8_t>(n % 128);
        // Adding 1 keeps the velocity in 1..127, since 0 would end the note. The cycles of 128
        // keys and 127 velocities share no factor, so a pair repeats only after 16256 notes; a
        // smaller song covers just part of the pairs.
        const auto velocity = static_cast<std::uint8_t>(1 + n % 127);
        track.event(1, {static_cast<std::uint8_t>((n - 1) % 128), 0}).event(0, {key, velocity});
    }
    // The pedal events need their own status byte, as the notes between them leave a note-on
    // status running.
    track.event(1, {static_cast<std::uint8_t>((notes - 1) % 128), 0}).event(0, {0xB0, kSustainPedal, 0});
    return midiFile(kDivision, {track.endOfTrack()});
}

SoundFontBuilder duplicatePresetsFont(std::uint32_t count) {
    SoundFontBuilder builder;
    builder.sample("tone", 64);
    for (std::uint32_t i = 0; i < count; ++i) {
        builder.preset("Piano", 0, 0, {});
    }
    return builder;
}

SoundFontBuilder everyProgramFont() {
    SoundFontBuilder builder;
    builder.useBareZones();
    const std::uint16_t tone = builder.sample("tone", 64);
    for (std::uint16_t bank = 0; bank < 128; ++bank) {
        for (std::uint16_t program = 0; program < 128; ++program) {
            // The instrument is added inside the loop, so there are 128 * 128 = 16384 instruments
            // as well as presets.
            builder.preset("Program", bank, program, {{builder.instrument("program", {{tone}})}});
        }
    }
    return builder;
}

SoundFontBuilder manyInstrumentsFont(std::uint16_t count) {
    SoundFontBuilder builder;
    builder.useBareZones();
    const std::uint16_t tone = builder.sample("tone", 64);
    std::vector<SoundFontBuilder::Zone> zones;
    for (std::uint16_t i = 0; i < count; ++i) {
        zones.push_back({builder.instrument("layer", {{tone}})});
    }
    builder.preset("Piano", 0, 0, zones);
    return builder;
}

SoundFontBuilder sharedSampleZonesFont(std::uint16_t count) {
    SoundFontBuilder builder;
    builder.useBareZones();
    // The sample is added once, and the vector then copies that one zone `count` times.
    const std::vector<SoundFontBuilder::Zone> zones(count, {builder.sample("tone", 64)});
    builder.preset("Piano", 0, 0, {{builder.instrument("layers", zones)}});
    return builder;
}

SoundFontBuilder manySamplesFont(std::uint16_t count) {
    SoundFontBuilder builder;
    builder.useBareZones();
    const std::uint16_t recording = builder.sample("recording", count);
    std::vector<SoundFontBuilder::Zone> zones{{recording}};
    // Starts at 1 because the recording itself fills the first zone. A count of 0 therefore still
    // yields one zone.
    for (std::uint16_t i = 1; i < count; ++i) {
        zones.push_back({builder.sampleSharing("part", recording, i)});
    }
    builder.preset("Piano", 0, 0, {{builder.instrument("parts", zones)}});
    return builder;
}

void writeSparseSampleBank(const std::string& path, std::uint32_t sampleBytes) {
    SoundFontBuilder builder;
    builder.preset("Piano", 0, 0,
                   {{builder.instrument("piano", {{builder.sample("long", 2 * kSilentPoints)}})}});
    SoundFont font = builder.font();
    SoundFont::Sample& sample = font.samples.front();
    // Halving turns bytes into 16-bit points: 1000000 bytes are 500000 points, so the sample ends
    // at 499954 and its loop at 499946. At least 126 bytes are needed for the loop to end after it
    // starts.
    sample.end = sampleBytes / 2 - kSilentPoints;
    sample.loopStart = 8;
    sample.loopEnd = sample.end - 8;
    font.samplePoints = {};
    // Written with no sample data, then the data's sizes grown and the point tables moved past it:
    // the lists are "RIFF", "INFO", "sdta" holding only "smpl", then "pdta".
    Bytes bytes = writeSoundFont(font);
    constexpr std::size_t kInfoAt = 12;
    const std::size_t sampleDataAt = kInfoAt + kChunkHeaderBytes + numberAt(bytes, kInfoAt + 4);
    // Skips the list's tag and size, then its four-byte type, to reach the "smpl" chunk.
    const std::size_t pointsAt = sampleDataAt + kChunkHeaderBytes + 4;
    const std::size_t tablesAt = pointsAt + kChunkHeaderBytes + numberAt(bytes, pointsAt + 4);
    // The file, the "sdta" list and the "smpl" chunk each enclose the data, so all three sizes
    // grow by the same amount.
    addTo(bytes, 4, sampleBytes);
    addTo(bytes, sampleDataAt + 4, sampleBytes);
    addTo(bytes, pointsAt + 4, sampleBytes);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const auto tables = static_cast<std::ptrdiff_t>(tablesAt);
    const auto tableBytes = bytes.size() - tablesAt;
    // The second write starts `sampleBytes` past the first one's end, and the skipped range reads
    // back as zeros. A short write counts as failure.
    const bool written =
        fd >= 0 && ::pwrite(fd, bytes.data(), tablesAt, 0) == tables &&
        ::pwrite(fd, bytes.data() + tablesAt, tableBytes, static_cast<off_t>(tablesAt + sampleBytes)) ==
            static_cast<ssize_t>(tableBytes);
    // Closed before the throw below, so a failed write does not leak the descriptor.
    if (fd >= 0) {
        ::close(fd);
    }
    if (!written) {
        throw std::runtime_error("cannot write " + path);
    }
}

SongSounds everySound() {
    SongSounds sounds;
    for (ChannelSounds& channel : sounds.channels) {
        channel.programs.set();
        channel.banks.set();
        for (std::bitset<128>& velocities : channel.velocitiesByKey) {
            velocities.set();
        }
    }
    sounds.hasSystemExclusive = true;
    return sounds;
}

}  // namespace mci::testing
