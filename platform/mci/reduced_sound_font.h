#pragma once

#include <cstdint>
#include <vector>

#include "midi_file.h"
#include "sound_font.h"

namespace mci {

// The SoundFont file that sounds `sounds` exactly as `whole` does, holding only the presets that the
// synthesizer can select for them, the zones that their notes reach, and those zones' instruments and
// samples. A preset is selected by the synthesizer's rules: channel 10 (and, after system exclusive
// messages, any channel) looks in bank 128, then at bank 128 program 0; the others look at their bank
// and program, then program in bank 0, then bank 0 program 0. Zones keep their order, generators and
// modulators; `whole` must have passed readSoundFont.
[[nodiscard]] std::vector<std::uint8_t> reducedSoundFont(const SoundFont& whole, const SongSounds& sounds);

}  // namespace mci
