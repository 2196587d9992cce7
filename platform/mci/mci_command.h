#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mci_errors.h"

namespace mci {

// One accepted command text:
//   "open NAME type sequencer"
//   "play NAME from N notify"
//   "play NAME from N to M notify"
//   "close NAME"
//   "play NAME from N loops K notify", "play NAME from N to M loops K notify"
//   "pause NAME", "resume NAME", "seek NAME to MS"
//   "status NAME position", "status NAME length", "status NAME mode"
//   "setaudio NAME volume to PERCENT", "setaudio NAME volume to PERCENT over MS"
//   "set NAME tempo to PERCENT"
// Words are separated by exactly one space and written in lower case; NAME holds no space and no
// quotes; every number is decimal with an optional leading "-" and fits in 32 bits. Ranges of values
// are the service's to check.
struct Command {
    enum class Verb { Open, Play, Close, Pause, Resume, Seek, Status, SetVolume, SetTempo };
    enum class Query { Position, Length, Mode };
    Verb verb = Verb::Close;
    std::string name;
    std::int32_t from = 0;
    std::optional<std::int32_t> to;     // absent: play to the end
    std::optional<std::int32_t> loops;  // absent: no loop points
    std::int32_t value = 0;             // seek's milliseconds, setaudio's and set's percent
    std::int32_t over = 0;              // setaudio's ramp in milliseconds
    Query query = Query::Position;
};

struct ParsedCommand {
    Command command;  // meaningful only when error is Error::None
    Error error = Error::None;
};

// Parses one command text. Errors: UnrecognizedCommand (empty text or an unknown verb),
// MissingDeviceName, UnsupportedDeviceType (open of any type but sequencer), BadNumber (a position
// that is not decimal digits), ParameterOutOfRange (a position beyond 32 bits), BadCommandSyntax
// (any other word, a missing or extra word, a doubled space, or a control character).
[[nodiscard]] ParsedCommand parseCommand(std::string_view text);

}  // namespace mci
