// Any text: the parser answers, and an accepted command written back out parses to itself.
#include <cstdlib>
#include <string>

#include "mci_command.h"

namespace {

// Rebuilds the text of a parsed command in the one form the parser takes, so "play a from 007
// notify" comes back as "play a from 7 notify". The type word is fixed because parseOpen accepts
// nothing but "sequencer".
std::string written(const mci::Command& command) {
    switch (command.verb) {
        case mci::Command::Verb::Open:
            return "open " + command.name + " type sequencer";
        case mci::Command::Verb::Close:
            return "close " + command.name;
        case mci::Command::Verb::Play:
            break;
    }
    std::string text = "play " + command.name + " from " + std::to_string(command.from);
    // Written only when present, so the second parse can tell an absent end from an end of 0.
    if (command.to) {
        text += " to " + std::to_string(*command.to);
    }
    return text + " notify";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const mci::ParsedCommand parsed = mci::parseCommand({reinterpret_cast<const char*>(data), size});
    if (parsed.error == mci::Error::None) {
        const mci::ParsedCommand again = mci::parseCommand(written(parsed.command));
        // Comparing the optionals also catches an end position that was gained or lost.
        if (again.error != mci::Error::None || again.command.name != parsed.command.name ||
            again.command.verb != parsed.command.verb || again.command.from != parsed.command.from ||
            again.command.to != parsed.command.to) {
            std::abort();
        }
    }
    return 0;
}
