// Any text: the parser answers, and an accepted command written back out parses to itself.
#include <cstdlib>
#include <string>

#include "mci_command.h"

namespace {

// Mode leaves the switch for the return at the end, so a value outside the three enumerators also
// yields a word.
std::string queryWord(mci::Command::Query query) {
    switch (query) {
        case mci::Command::Query::Position:
            return "position";
        case mci::Command::Query::Length:
            return "length";
        case mci::Command::Query::Mode:
            break;
    }
    return "mode";
}

// Writes only the fields that the verb's text carries. The fuzz target compares the others too, so
// the parser must leave them the same in both parses: the value of a pause, for one, never appears
// in the text.
std::string written(const mci::Command& command) {
    const std::string& name = command.name;
    const std::string value = std::to_string(command.value);
    switch (command.verb) {
        case mci::Command::Verb::Open:
            return "open " + name + " type sequencer";
        case mci::Command::Verb::Close:
            return "close " + name;
        case mci::Command::Verb::Pause:
            return "pause " + name;
        case mci::Command::Verb::Resume:
            return "resume " + name;
        case mci::Command::Verb::Seek:
            return "seek " + name + " to " + value;
        case mci::Command::Verb::Status:
            return "status " + name + " " + queryWord(command.query);
        case mci::Command::Verb::SetVolume:
            return "setaudio " + name + " volume to " + value + " over " + std::to_string(command.over);
        case mci::Command::Verb::SetTempo:
            return "set " + name + " tempo to " + value;
        case mci::Command::Verb::Play:
            break;
    }
    // The start is written even when it is 0, while an end or loop count appears only when set,
    // which keeps an absent one distinct from 0. From 0, to 900 and loops 3 give "play NAME from 0
    // to 900 loops 3 notify".
    std::string text = "play " + name + " from " + std::to_string(command.from);
    if (command.to) {
        text += " to " + std::to_string(*command.to);
    }
    if (command.loops) {
        text += " loops " + std::to_string(*command.loops);
    }
    return text + " notify";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The fuzzer's bytes have no terminating zero, so the length goes along with the pointer.
    const mci::ParsedCommand parsed = mci::parseCommand({reinterpret_cast<const char*>(data), size});
    if (parsed.error == mci::Error::None) {
        const mci::ParsedCommand again = mci::parseCommand(written(parsed.command));
        // A second parse that fails counts as a mismatch, and the abort makes libFuzzer report the
        // input as a crash.
        if (again.error != mci::Error::None || again.command.name != parsed.command.name ||
            again.command.verb != parsed.command.verb || again.command.from != parsed.command.from ||
            again.command.to != parsed.command.to || again.command.loops != parsed.command.loops ||
            again.command.value != parsed.command.value || again.command.over != parsed.command.over ||
            again.command.query != parsed.command.query) {
            std::abort();
        }
    }
    return 0;
}
