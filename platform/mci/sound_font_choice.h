#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bank_reader.h"
#include "sound_font.h"

namespace mci {

// Where the General MIDI bank is looked for, in order: the path in SONARELLO_SOUNDFONT when it is set
// and not empty, then Debian's default banks (SF2, then SF3), then the small and the large bank by name.
// A bank the process chose (setProcessSoundFont) comes before all of them.
[[nodiscard]] std::vector<std::string> soundFontCandidates();
// The bank every later open of the process tries first; empty: none, the order above again.
void setProcessSoundFont(std::string path);

// How a bank's file is opened for reading: openBankFile, or in tests a reader that fails on cue.
using BankOpener = std::function<std::shared_ptr<BankReader>(const std::string& path)>;

// A bank whose tables are read from its file; its sample data is read from `file` when needed.
struct OpenedSoundFont {
    std::string path;
    std::shared_ptr<BankReader> file;
    SoundFont font;
};

// The first of `candidates` that opens and reads as a valid SoundFont; a failed one gives way to the
// next. Throws std::bad_alloc when memory runs out while reading.
[[nodiscard]] std::optional<OpenedSoundFont> openSoundFont(const std::vector<std::string>& candidates,
                                                           const BankOpener& open = openBankFile);

}  // namespace mci
