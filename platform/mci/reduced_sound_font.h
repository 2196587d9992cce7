#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "midi_file.h"
#include "sound_font.h"

namespace mci {

// The presets of `font` that the synthesizer can select for each channel of a song that sounds
// `sounds`, by their index: channel 10 (and, after system exclusive messages, any channel) looks in
// bank 128, then at bank 128 program 0; the others look at their bank and program, then program in
// bank 0, then bank 0 program 0.
[[nodiscard]] std::array<std::vector<std::size_t>, kMidiChannels> selectablePresets(const SoundFont& font,
                                                                                    const SongSounds& sounds);

// The SoundFont file that sounds `sounds` exactly as `whole` does, holding only the presets that the
// synthesizer can select for them, the zones that their notes reach, and those zones' instruments and
// samples. A preset is selected by the synthesizer's rules: channel 10 (and, after system exclusive
// messages, any channel) looks in bank 128, then at bank 128 program 0; the others look at their bank
// and program, then program in bank 0, then bank 0 program 0. Zones keep their order, generators and
// modulators; `whole` must have passed readSoundFont.
//
// Sample data is copied once for each run of the source's data that the chosen samples reach (samples
// that share or overlap points share them in the copy too); a compressed sample's bytes are copied as
// they are. Nothing when the result would be larger than `whole` written out (soundFontFileSize) or
// than a RIFF file can hold; sizes are counted in 64 bits and checked before they go into 32-bit
// fields. Throws std::bad_alloc when memory runs out.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> reducedSoundFont(const SoundFont& whole,
                                                                        const SongSounds& sounds);

}  // namespace mci
