#pragma once

#include <fluidsynth.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mci_errors.h"
#include "midi_file.h"

namespace mci {

// Lets `synth` load the SoundFonts that loadSoundFontFor builds in memory. Call once per synthesizer.
void addMemorySoundFontLoader(fluid_synth_t* synth, fluid_settings_t* settings);

// What loadSoundFontFor loaded: the font's id in the synthesizer and the bank it was built from, or
// the error that ended the open.
struct SoundFontLoad {
    Error error = Error::None;
    int id = FLUID_FAILED;
    std::string path;
};

// The part of a bank that a song can sound, as a SoundFont file in memory, and the bank it comes from.
struct SoundFontPart {
    Error error = Error::None;
    std::vector<std::uint8_t> bytes;
    std::string path;
};

// Reads the first of `candidates` that is a valid SoundFont (openSoundFont) and builds in memory the
// part of it that `sounds` can sound. Error::NoSoundBank when no candidate reads, when the part would
// be larger than the bank, or when memory runs out while reading or building it.
[[nodiscard]] SoundFontPart buildSoundFontFor(const std::vector<std::string>& candidates,
                                              const SongSounds& sounds);

// Loads `part` into `synth` (which must have the memory loader) without selecting any program. Every
// sample is read here: with dynamic sample loading off, nothing is read later. Error::NoSoundBank
// when the synthesizer refuses it.
[[nodiscard]] SoundFontLoad loadSoundFont(fluid_synth_t* synth, const SoundFontPart& part);

// buildSoundFontFor, then loadSoundFont.
[[nodiscard]] SoundFontLoad loadSoundFontFor(fluid_synth_t* synth, const std::vector<std::string>& candidates,
                                             const SongSounds& sounds);

// How often the synthesizer has opened, read or moved in a font through the memory loader, in this
// process; a render that changes programs or seeks must not change it.
[[nodiscard]] std::uint64_t memorySoundFontFileCalls();

}  // namespace mci
