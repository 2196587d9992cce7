/*
 * Turns the command line into Options in one pass from left to right, or into the reason why it
 * can't. An option takes the argument after it as its value, and what is left over is the file
 * name. Only form is checked here; whether a number suits the song is settled later, against the
 * component.
 */
#include "options.h"

#include <charconv>

namespace sonarello_play {
namespace {

// The whole text must be a number that fits 32 bits: "-1" passes, while "12x", "+5" and
// "3000000000" give nothing.
std::optional<std::int32_t> number(const std::string& text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string usage() {
    return "usage: sonarello-play FILE [--from MS] [--to MS] [--loops N] [--tempo PERCENT] [--volume "
           "PERCENT]\n"
           "                      [--render OUT.wav]\n"
           "Plays a MIDI file, or writes it to a WAV file with --render. Keys while it plays on a\n"
           "terminal: space pauses and resumes, left and right seek 5 s, q quits.\n";
}

Parsed parseOptions(const std::vector<std::string>& args) {
    Options options;
    const std::pair<const char*, std::optional<std::int32_t> Options::*> numbers[] = {
        {"--from", &Options::from},   {"--to", &Options::to},         {"--loops", &Options::loops},
        {"--tempo", &Options::tempo}, {"--volume", &Options::volume},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Ends the pass at once, so a fault earlier on the line is reported instead of the help.
        if (arg == "--help" || arg == "-h") {
            return {std::nullopt, true, {}};
        }
        if (arg == "--render") {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                return {std::nullopt, false, "--render needs a WAV file name"};
            }
            options.renderTo = args[++i];
            continue;
        }
        bool matched = false;
        for (const auto& [name, member] : numbers) {
            if (arg != name) {
                continue;
            }
            // Taken before the check for a leading dash below, so "--loops -1" works. An option
            // given twice keeps its last value.
            const auto value = i + 1 < args.size() ? number(args[i + 1]) : std::nullopt;
            if (!value) {
                return {std::nullopt, false, arg + " needs a whole number"};
            }
            options.*member = value;
            ++i;
            matched = true;
        }
        if (matched) {
            continue;
        }
        // A lone "-" is not an option and counts as a file name.
        if (arg.size() > 1 && arg[0] == '-') {
            return {std::nullopt, false, "unknown option " + arg};
        }
        if (!options.file.empty()) {
            return {std::nullopt, false, "one MIDI file only, not also " + arg};
        }
        options.file = arg;
    }
    if (options.file.empty()) {
        return {std::nullopt, false, "no MIDI file named"};
    }
    // An absent --loops never equals 0, so this holds only when 0 was given.
    if (options.loops == 0 && options.renderTo) {
        return {std::nullopt, false, "--loops 0 plays without end, so it cannot --render"};
    }
    return {options, false, {}};
}

}  // namespace sonarello_play
