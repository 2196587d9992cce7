#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "midi_file.h"
#include "sound_font.h"

namespace mci {

// The most that a reduced bank holds of each: the synthesizer's loader takes time that grows with
// the square of these counts or faster (8192 instruments took it 3 s of processor time, 65535 zones
// over one sample 5 s, 65535 samples 12 s); within them it loads in under a second. Debian's banks
// hold at most 312 presets, 1230 preset zones, 211 instruments, 2819 instrument zones and 1419
// samples, whole.
inline constexpr std::size_t kMaxReducedPresets = 4096;
inline constexpr std::size_t kMaxReducedInstruments = 4096;
inline constexpr std::size_t kMaxReducedZones = 16384;  // of presets, and of instruments
inline constexpr std::size_t kMaxReducedSamples = 8192;
// The most sample data (points and low bytes) a reduced bank holds: the synthesizer holds it all in
// memory while the song is open, and more than this would cost the host gigabytes. FluidR3_GM, the
// largest of Debian's banks, holds 141 MiB in all.
inline constexpr std::uint64_t kMaxReducedSampleBytes = std::uint64_t{512} << 20U;

// The presets of `font` that the synthesizer can select for each channel of a song that sounds
// `sounds`, by their index: channel 10 (and, after system exclusive messages, any channel) looks in
// bank 128, then at bank 128 program 0; the others look at their bank and program, then program in
// bank 0, then bank 0 program 0. Of several presets of one bank and program the synthesizer finds
// only the last in the file (the others are never played), so only that one is given.
[[nodiscard]] std::array<std::vector<std::size_t>, kMidiChannels> selectablePresets(const SoundFont& font,
                                                                                    const SongSounds& sounds);

// The SoundFont file that sounds `sounds` exactly as `whole` does, holding only the presets that the
// synthesizer can select for them, the zones that their notes reach, and those zones' instruments and
// samples. A preset is selected by the synthesizer's rules: channel 10 (and, after system exclusive
// messages, any channel) looks in bank 128, then at bank 128 program 0; the others look at their bank
// and program, then program in bank 0, then bank 0 program 0; of several presets of one bank and
// program, the last. Zones keep their order, generators and modulators; `whole` must have passed
// readSoundFont. Besides the result, it takes memory in proportion to the tables it keeps.
//
// Sample data is read from `whole`'s bank once for each run of the source's data that the chosen
// samples reach (samples that share or overlap points share them in the copy too), and no other; a
// compressed sample's bytes are copied as they are. Nothing when the result would hold more than the
// limits above, or be larger than `whole` written out (soundFontFileSize) or than a RIFF file can
// hold, all checked before any sample data is read; sizes are counted in 64 bits and checked before
// they go into 32-bit fields. Nothing too when the bank cannot give the runs. Throws std::bad_alloc
// when memory runs out.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> reducedSoundFont(const SoundFont& whole,
                                                                        const SongSounds& sounds);

}  // namespace mci
