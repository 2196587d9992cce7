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
// Words are separated by exactly one space and written in lower case; NAME holds no space and no
// quotes; N and M are decimal milliseconds with an optional leading "-" that fit in 32 bits.
struct Command {
    enum class Verb { Open, Play, Close };
    Verb verb = Verb::Close;
    std::string name;
    std::int32_t from = 0;
    std::optional<std::int32_t> to;  // absent: play to the end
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
