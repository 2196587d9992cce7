#pragma once

#include <fluidsynth.h>

#include <cstdint>
#include <optional>
#include <string>

#include "midi_file.h"

namespace mci {

// Debian's General MIDI bank, else the small one: the first that reads as a valid SoundFont.
[[nodiscard]] std::optional<std::string> findSoundFont();

// Lets `synth` load the SoundFonts that loadSoundFontFor builds in memory. Call once per synthesizer.
void addMemorySoundFontLoader(fluid_synth_t* synth, fluid_settings_t* settings);

// Reads the SoundFont at `path`, builds in memory the part of it that `sounds` can sound, and loads
// that into `synth` (which must have the memory loader) without selecting any program. Every sample
// is read here: with dynamic sample loading off, nothing is read later. Returns the new font's id, or
// FLUID_FAILED when the file is not a valid SoundFont or the synthesizer refuses the result.
[[nodiscard]] int loadSoundFontFor(fluid_synth_t* synth, const std::string& path, const SongSounds& sounds);

// How often the synthesizer has opened, read or moved in a font through the memory loader, in this
// process; a render that changes programs or seeks must not change it.
[[nodiscard]] std::uint64_t memorySoundFontFileCalls();

}  // namespace mci
