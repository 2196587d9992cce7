/*
 * Builds MIDI songs of equal length that reach no sample, plus a bank with a single organ for the
 * last of them. The songs start from the same tempo event, add their own events and are closed by
 * song().
 */
#include "silent_songs.h"

#include "sound_font_builder.h"

namespace mci::testing {
namespace {

constexpr std::uint16_t kSilentSongDivision = 96;
constexpr std::uint32_t kSongTicks = 576;  // six beats at 120 bpm
constexpr std::uint8_t kDrums = 9;

// ticksSoFar must be the sum of the track's delta times and at most 576, as the subtraction is
// unsigned: 192 leaves 384 ticks before the end of the track.
Bytes song(TrackWriter track, std::uint32_t ticksSoFar) {
    track.endOfTrack(kSongTicks - ticksSoFar);
    return midiFile(kSilentSongDivision, {track});
}

}  // namespace

std::vector<SilentSong> silentSongs() {
    TrackWriter tempo;
    tempo.tempo(0, 500000);
    TrackWriter programs = tempo;
    programs.program(0, 0, 40).event(0, {0xB3, 0, 8}).program(96, 3, 12).program(96, kDrums, 25);
    TrackWriter drumKey = tempo;
    drumKey.noteOn(96, kDrums, 0).noteOff(96, kDrums, 0);  // below every kit's first key
    TrackWriter missingPresets = tempo;
    // Channel 1 gets no program change, so its note uses the default program; the deltas add up to
    // 3 * 96 = 288.
    missingPresets.program(0, 0, 10).noteOn(96, 0, 60).noteOff(96, 0, 60).noteOn(0, 1, 64).noteOff(96, 1, 64);
    return {
        {"no notes", "no-notes.mid", song(tempo, 0)},
        {"program changes only", "programs-only.mid", song(programs, 192)},
        {"a drum key the kit lacks", "drum-key.mid", song(drumKey, 192)},
        {"notes only on presets the bank lacks", "missing-presets.mid", song(missingPresets, 288), true},
    };
}

Bytes organOnlyBank() {
    SoundFontBuilder builder;
    const std::uint16_t organ = builder.instrument("organ", {{builder.sample("organ", 2000)}});
    builder.preset("Organ", 0, 5, {{organ}});
    return builder.file();
}

}  // namespace mci::testing
