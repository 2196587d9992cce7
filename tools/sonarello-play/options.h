#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sonarello_play {

// What the command line asks for.
struct Options {
    std::string file;
    std::optional<std::int32_t> from;
    std::optional<std::int32_t> to;
    std::optional<std::int32_t> loops;
    std::optional<std::int32_t> tempo;
    std::optional<std::int32_t> volume;
    std::optional<std::string> renderTo;  // a WAV file: render instead of playing
};

struct Parsed {
    std::optional<Options> options;  // none: `error` says why, or help was asked for
    bool help = false;
    std::string error;
};

// The arguments after the program's name.
Parsed parseOptions(const std::vector<std::string>& args);

// The usage text for --help and for a bad command line.
std::string usage();

}  // namespace sonarello_play
