#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "midi_file.h"
#include "sound_font.h"

namespace mci {

// FluidSynth's default polyphony: a song never gets more voices than it would get there.
inline constexpr int kMaxPolyphony = 256;
// The polyphony goes in these steps, so that songs alike share a synthesizer.
inline constexpr int kPolyphonyStep = 16;

// What one note asks of the synthesizer.
struct NoteVoices {
    int voices = 0;                 // the most it starts: pairs of preset and instrument zones
    double ringMilliseconds = 0.0;  // the longest that they ring after the note ends
};

// The voices that notes start with a SoundFont that passed readSoundFont, for a song that sounds
// `sounds`: for a note on a channel, the most among the presets the channel can select (see
// selectablePresets), each pair of zones answering its key and velocity ringing for its release
// (the instrument zone's plus the preset zone's, each else its global zone's, as the synthesizer
// clamps them). The longest release the synthesizer allows for a pair whose zones have a modulator
// that may change it (or chain to one), and for every pair when the song has non-registered
// parameters, which may set any generator.
class NoteVoiceTable {
  public:
    // Beyond this many pairs of zones in the bank, counting would take too long for what it saves.
    static constexpr std::size_t kMaxPairs = 4096;

    NoteVoiceTable(const SoundFont& font, const SongSounds& sounds, bool nonRegisteredParameters);
    // False when the bank has more than kMaxPairs: then no note is counted.
    [[nodiscard]] bool counted() const { return counted_; }
    [[nodiscard]] NoteVoices of(const NoteSpan& note);

  private:
    struct Pair {
        std::uint8_t keyLow, keyHigh, velocityLow, velocityHigh;
        double ringMilliseconds;
    };
    std::vector<std::vector<Pair>> presetPairs_;  // by preset index
    std::array<std::vector<std::size_t>, kMidiChannels> channelPresets_;
    // By channel, then by key and velocity; a channel's are made at its first note, each with
    // voices < 0 until it is worked out.
    std::array<std::vector<NoteVoices>, kMidiChannels> known_;
    bool counted_ = true;
};

// The most voices that `notes` (by start, as MidiSong::notes) sound at once, each note's voices from
// its start until its end and its ring (plus a margin for the synthesizer's minimum note length and
// the block in which it frees them).
[[nodiscard]] int mostVoicesAtOnce(const std::vector<NoteSpan>& notes, NoteVoiceTable& table);

// The polyphony the synthesizer needs for `song` with its reduced bank `font`: every voice that the
// song can sound at once, twice (a play that follows another starts while the voices of the one before
// still ring out), in steps of kPolyphonyStep, at most kMaxPolyphony.
[[nodiscard]] int polyphonyFor(const MidiSong& song, const SoundFont& font);

}  // namespace mci
