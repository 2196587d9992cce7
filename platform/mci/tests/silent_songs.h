#pragma once

#include <string_view>
#include <vector>

#include "midi_writer.h"

namespace mci::testing {

// Valid songs whose notes reach no sample of the bank, so they sound nothing; each lasts
// kSilentSongMilliseconds. The last needs organOnlyBank() as the bank.
struct SilentSong {
    std::string_view what;
    std::string_view fileName;  // one word
    Bytes song;
    bool onOrganOnlyBank = false;
};
inline constexpr double kSilentSongMilliseconds = 3000;

[[nodiscard]] std::vector<SilentSong> silentSongs();

// A SoundFont file holding one organ (bank 0, program 5) and nothing else: no piano for a missing
// program to fall back to.
[[nodiscard]] Bytes organOnlyBank();

}  // namespace mci::testing
