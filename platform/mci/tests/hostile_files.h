#pragma once

// The worst files a host or a bank can hand the MIDI service within its limits, for the benchmark,
// the fuzzers' seeds and the tests. Each song is as large as `maxBytes` allows (at least 16 KiB, room
// for an event in each track).

#include <cstddef>
#include <cstdint>
#include <string>

#include "midi_file.h"
#include "midi_writer.h"
#include "sound_font_builder.h"

namespace mci::testing {

// One track: note-ons of one key, then as many note-offs, all at one tick, in running status.
[[nodiscard]] Bytes stackedNotesSong(std::size_t maxBytes);
// The most tracks: the first half hold only note-ons of one key, the second half only its note-offs,
// all at one tick; each track starts with a tempo change.
[[nodiscard]] Bytes manyTracksSong(std::size_t maxBytes);
// A tempo change at every tick in the first track, filling half the file; the other tracks each
// change the tempo at their start, before all of those, and play short notes.
[[nodiscard]] Bytes manyTemposSong(std::size_t maxBytes);
// Short notes over every key and velocity, each event three bytes in running status, all held by
// the sustain pedal until the end.
[[nodiscard]] Bytes runningStatusSong(std::size_t maxBytes);

// Banks, their presets at bank 0, program 0 unless said otherwise.
// `count` presets of bank 0, program 0, with no zones, and a sample.
[[nodiscard]] SoundFontBuilder duplicatePresetsFont(std::uint32_t count);
// A preset at each bank 0..127 and program, each with its own instrument over one sample.
[[nodiscard]] SoundFontBuilder everyProgramFont();
// One preset whose `count` zones each name an instrument of its own, each over one shared sample.
[[nodiscard]] SoundFontBuilder manyInstrumentsFont(std::uint16_t count);
// One instrument of `count` zones, all over one sample.
[[nodiscard]] SoundFontBuilder sharedSampleZonesFont(std::uint16_t count);
// One instrument of `count` zones, each over a sample header of its own.
[[nodiscard]] SoundFontBuilder manySamplesFont(std::uint16_t count);

// A valid bank of a few KiB of tables whose piano (bank 0, program 0) plays one sample as long as
// its sample data of `sampleBytes` (even) zero bytes, written at `path` as a sparse file: the data
// is a hole and takes no disk.
void writeSparseSampleBank(const std::string& path, std::uint32_t sampleBytes);

// A song that sounds every note at every velocity on every channel, with every program of every
// bank, and system exclusive messages: it can select every preset of a bank.
[[nodiscard]] SongSounds everySound();

}  // namespace mci::testing
