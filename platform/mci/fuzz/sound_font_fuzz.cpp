// Any byte string: the SoundFont reader answers with a font or an error, and a font it accepts
// reduces, for songs that play everything, to nothing or to a font it accepts again and that is no
// larger than the font written out. Run under a memory limit, a reduction that grows shows.
#include <cstdlib>
#include <optional>
#include <vector>

#include "reduced_sound_font.h"
#include "sound_font.h"

namespace {

// Every program, banks 0 and 8, every note on the first channel and the drum channel.
mci::SongSounds everything(bool systemExclusive) {
    mci::SongSounds sounds;
    for (const std::size_t channel : {0, 9}) {
        mci::ChannelSounds& c = sounds.channels.at(channel);
        c.programs.set();
        c.banks.set(0).set(8);
        for (std::bitset<128>& velocities : c.velocitiesByKey) {
            velocities.set();
        }
    }
    sounds.hasSystemExclusive = systemExclusive;
    return sounds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const mci::SoundFontReadResult read = mci::readSoundFont({data, size});
    if (read.font.has_value() != (read.error == mci::SoundFontError::None)) {
        std::abort();
    }
    if (read.font) {
        static const mci::SongSounds kSounds[] = {everything(false), everything(true)};
        const std::optional<std::vector<std::uint8_t>> reduced =
            mci::reducedSoundFont(*read.font, kSounds[size % 2]);
        if (!reduced) {
            return 0;
        }
        const mci::SoundFontReadResult again = mci::readSoundFont(*reduced);
        if (!again.font || reduced->size() > mci::soundFontFileSize(*read.font) ||
            again.font->presets.size() > read.font->presets.size() ||
            again.font->instruments.size() > read.font->instruments.size() ||
            again.font->samples.size() > read.font->samples.size()) {
            std::abort();
        }
    }
    return 0;
}
