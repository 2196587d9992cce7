#pragma once

#include <fluidsynth.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mci_errors.h"
#include "midi_file.h"
#include "sound_font_choice.h"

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

// The part of a bank that a song can sound, as a SoundFont file in memory, the bank it comes from and
// that bank's place among the candidates it was chosen from.
struct SoundFontPart {
    Error error = Error::None;
    std::vector<std::uint8_t> bytes;
    std::string path;
    std::size_t candidate = 0;
};

// Builds in memory the part that `sounds` can sound of the first of `candidates` from `first` on that
// reads as a valid SoundFont (openSoundFont, its files opened with `open`), reduces
// (reducedSoundFont) and still has its size once read; one that does not gives way to the next, as
// does one that is cut short while it is read or for which memory runs out. Error::NoSoundBank when
// none is left.
[[nodiscard]] SoundFontPart buildSoundFontFor(const std::vector<std::string>& candidates,
                                              const SongSounds& sounds, std::size_t first = 0,
                                              const BankOpener& open = openBankFile);

// Loads `part` into `synth` (which must have the memory loader) without selecting any program. Every
// sample is read here: with dynamic sample loading off, nothing is read later. Error::NoSoundBank
// when the synthesizer refuses it.
[[nodiscard]] SoundFontLoad loadSoundFont(fluid_synth_t* synth, const SoundFontPart& part);

// buildSoundFontFor, then loadSoundFont into the synthesizer that `synthFor` readies for the part
// (with the memory loader); a part that the synthesizer refuses gives way to the next candidate's.
// Error::NoSoundBank when no candidate is left, or when `synthFor` gives none.
[[nodiscard]] SoundFontLoad loadSoundFontFor(
    const std::vector<std::string>& candidates, const SongSounds& sounds,
    const std::function<fluid_synth_t*(const SoundFontPart&)>& synthFor);
// The same into `synth`.
[[nodiscard]] SoundFontLoad loadSoundFontFor(fluid_synth_t* synth, const std::vector<std::string>& candidates,
                                             const SongSounds& sounds);

// How often the synthesizer has opened, read or moved in a font through the memory loader, in this
// process; a render that changes programs or seeks must not change it.
[[nodiscard]] std::uint64_t memorySoundFontFileCalls();

}  // namespace mci
