#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mci_errors.h"
#include "tempo_map.h"

namespace mci {

// Limits on what a file may ask of the sequencer.
inline constexpr std::size_t kMaxMidiFileBytes = 4 * 1024 * 1024;
inline constexpr std::uint16_t kMaxMidiTracks = 256;
inline constexpr double kMaxMidiMilliseconds = 4.0 * 60 * 60 * 1000;

inline constexpr int kMidiChannels = 16;
using ChannelSet = std::bitset<kMidiChannels>;  // bit n is channel n, counted from 0

// What one channel of a song can ask of the synthesizer.
struct ChannelSounds {
    std::bitset<128> programs;  // its program changes, and 0 when it sounds before the first one
    std::bitset<128> banks;     // 0 and every bank select (controller 0) it receives
    std::array<std::bitset<128>, 128> velocitiesByKey;  // the velocities of its notes, by key
    [[nodiscard]] bool soundsNotes() const;
};

// Everything a song can make the synthesizer sound.
struct SongSounds {
    std::array<ChannelSounds, kMidiChannels> channels;
    // System exclusive messages may reset the synthesizer or turn a channel into a drum channel.
    bool hasSystemExclusive = false;
};

// When a note sounds, in milliseconds from the start: from its note-on to its note-off, or to the
// lifting of the sustain or sostenuto pedal that holds it then, or to the end of the song. Floats,
// since a long song has many notes: to the millisecond for four hours.
struct NoteSpan {
    float start = 0;
    float end = 0;
    std::uint8_t channel = 0;
    std::uint8_t key = 0;
    std::uint8_t velocity = 0;
};

// A text, lyric or marker meta event, where the song reaches it.
struct SongText {
    enum class Kind : std::uint8_t { Text, Lyric, Marker };
    Kind kind = Kind::Text;
    std::uint32_t tick = 0;
    double milliseconds = 0;
    std::string text;
};

// The section a looping play repeats, in ticks. Marked by "loopStart" and "loopEnd" markers (or text
// events), else by controller 111 on any channel as its start with the song's end as its end; an
// end without a start loops from the song's start.
struct LoopPoints {
    std::uint32_t startTick = 0;
    std::uint32_t endTick = 0;
};

// A standard MIDI file that passed every check, ready for the synthesizer's player.
struct MidiSong {
    std::vector<std::uint8_t> bytes;  // the file exactly as read
    TempoMap tempo;
    std::uint32_t lengthTicks = 0;  // the latest end-of-track mark over all tracks
    // Channels that sound a note before their first program change, in the order the player sends
    // events (by tick, then by track): they play the General MIDI default instrument.
    ChannelSet channelsNeedingDefaultProgram;
    SongSounds sounds;
    std::vector<NoteSpan> notes;  // by start
    // Non-registered parameter numbers may change any generator, a release time among them.
    bool hasNonRegisteredParameters = false;
    std::vector<SongText> texts;     // by tick, then by track
    std::optional<LoopPoints> loop;  // none when the file marks no loop
    [[nodiscard]] double lengthMilliseconds() const { return tempo.millisecondsAt(lengthTicks); }
};

struct MidiReadResult {
    std::optional<MidiSong> song;  // present exactly when error is Error::None
    Error error = Error::None;
};

// Checks a whole standard MIDI file: an "MThd" header of length 6, format 0 (one track) or 1, at most
// kMaxMidiTracks tracks, a positive division in ticks per quarter note, "MTrk" chunks that lie inside
// the file, variable-length numbers of at most 4 bytes, running status only after a channel status,
// data bytes below 0x80, meta and system exclusive lengths inside the track, meta events of the
// lengths the standard fixes, tempos above zero, each track ending with its end-of-track mark, and a
// length of at most kMaxMidiMilliseconds. Bytes after the last track are ignored.
[[nodiscard]] MidiReadResult parseMidi(std::span<const std::uint8_t> bytes);

// Reads a regular file of at most kMaxMidiFileBytes and parses it. Adds FileNotFound,
// FileUnreadable (also for anything that is not a regular file) and FileTooLarge.
[[nodiscard]] MidiReadResult readMidiFile(const std::string& path);

}  // namespace mci
