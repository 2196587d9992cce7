#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mapped_file.h"
#include "sound_font.h"

namespace mci {

// Where the General MIDI bank is looked for, in order: the path in SONARELLO_SOUNDFONT when it is set
// and not empty, then Debian's default banks (SF2, then SF3), then the small and the large bank by name.
// A bank the process chose (setProcessSoundFont) comes before all of them.
[[nodiscard]] std::vector<std::string> soundFontCandidates();
// The bank every later open of the process tries first; empty: none, the order above again.
void setProcessSoundFont(std::string path);

// A bank mapped from its file and read.
struct OpenedSoundFont {
    std::string path;
    MappedFile file;
    SoundFont font;  // views into `file`
};

// The first of `candidates` that maps and reads as a valid SoundFont; a failed one gives way to the
// next. Throws std::bad_alloc when memory runs out while reading.
[[nodiscard]] std::optional<OpenedSoundFont> openSoundFont(const std::vector<std::string>& candidates);

}  // namespace mci
