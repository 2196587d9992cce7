/*
 * Gathers bank paths in order of preference and returns the first whose file reads as a valid
 * font. The process's own choice is one string that the setter replaces and the list builder
 * copies without a lock, so the two must not run at once on different threads.
 */
#include "sound_font_choice.h"

#include <cstdlib>
#include <utility>

namespace mci {
namespace {

// Built at first use, so a call from another file's static initializer still finds it ready.
std::string& processSoundFont() {
    static std::string path;
    return path;
}

}  // namespace

void setProcessSoundFont(std::string path) { processSoundFont() = std::move(path); }

std::vector<std::string> soundFontCandidates() {
    std::vector<std::string> candidates;
    if (!processSoundFont().empty()) {
        candidates.push_back(processSoundFont());
    }
    if (const char* chosen = std::getenv("SONARELLO_SOUNDFONT"); chosen != nullptr && *chosen != '\0') {
        candidates.emplace_back(chosen);
    }
    for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
                             "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        candidates.emplace_back(path);
    }
    return candidates;
}

std::optional<OpenedSoundFont> openSoundFont(const std::vector<std::string>& candidates,
                                             const BankOpener& open) {
    for (const std::string& path : candidates) {
        std::shared_ptr<BankReader> file = open(path);
        SoundFontReadResult read = readSoundFont(file);
        if (read.font) {
            // The reader moves out only after the read has finished with it.
            return OpenedSoundFont{path, std::move(file), std::move(*read.font)};
        }
    }
    return std::nullopt;
}

}  // namespace mci
