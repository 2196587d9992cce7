/*
 * Checks parseCommand against two tables: texts it must accept, with the fields it must fill, and
 * texts it must refuse, with the exact error. Together they pin down a strict grammar of single
 * spaces, lower-case keywords, a fixed order of parts and a notify that ends every play. A change
 * to the grammar needs a row in one of the tables.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "mci_command.h"

namespace mci {
namespace {

// What a text must parse to. Open and close have no start position, so their rows expect a from of
// 0 and no to.
struct ValidCase {
    std::string text;
    std::string name;
    Command::Verb verb;
    std::int32_t from;
    // Empty when the text has no end position, which differs from an explicit 0, as in "from 1000
    // to 0".
    std::optional<std::int32_t> to;
};

TEST(CommandParser, AcceptsEachCommandForm) {
    // Positions are taken as they stand: negative ones parse, and an end before the start is no
    // error here. Quotes stay part of the name. The lowest number is written as a subtraction
    // because 2147483648 does not fit a 32-bit int, even with a minus before it.
    const ValidCase cases[] = {
        {"open /music/musica.mid type sequencer", "/music/musica.mid", Command::Verb::Open, 0, std::nullopt},
        {"play /music/musica.mid from 0 notify", "/music/musica.mid", Command::Verb::Play, 0, std::nullopt},
        {"play m.mid from 0 to 5000 notify", "m.mid", Command::Verb::Play, 0, 5000},
        {"play m.mid from 1000 to 0 notify", "m.mid", Command::Verb::Play, 1000, 0},
        {"play m.mid from -5 to 10 notify", "m.mid", Command::Verb::Play, -5, 10},
        {"play m.mid from 2147483647 to -2147483648 notify", "m.mid", Command::Verb::Play, 2147483647,
         -2147483647 - 1},
        {"play \"odd\" from 7 notify", "\"odd\"", Command::Verb::Play, 7, std::nullopt},
        {"close /music/musica.mid", "/music/musica.mid", Command::Verb::Close, 0, std::nullopt},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedCommand parsed = parseCommand(c.text);
        // A refused text ends the whole test here, since its fields would mean nothing; the checks
        // below let the remaining cases run.
        ASSERT_EQ(parsed.error, Error::None);
        EXPECT_EQ(parsed.command.verb, c.verb);
        EXPECT_EQ(parsed.command.name, c.name);
        EXPECT_EQ(parsed.command.from, c.from);
        EXPECT_EQ(parsed.command.to, c.to);
    }
}

TEST(CommandParser, RefusesEveryOtherText) {
    // Two spaces after the verb mean an empty name, hence MissingDeviceName. An unknown word after
    // type is UnsupportedDeviceType, but no word at all is BadCommandSyntax. Malformed digits are
    // BadNumber, while a well-formed number one past the 32-bit limits, such as 2147483648, is
    // ParameterOutOfRange. The text with a NUL passes its length of 13, because without it the
    // string would end at the NUL and be a valid close.
    const std::pair<std::string, Error> cases[] = {
        {"", Error::UnrecognizedCommand},
        {"stop m.mid", Error::UnrecognizedCommand},
        {"OPEN m.mid type sequencer", Error::UnrecognizedCommand},
        {" open m.mid type sequencer", Error::UnrecognizedCommand},
        {"open", Error::MissingDeviceName},
        {"open  type sequencer", Error::MissingDeviceName},
        {"play  from 0 notify", Error::MissingDeviceName},
        {"close ", Error::MissingDeviceName},
        {"close", Error::MissingDeviceName},
        {"open m.mid type waveaudio", Error::UnsupportedDeviceType},
        {"open m.mid type Sequencer", Error::UnsupportedDeviceType},
        {"open m.mid type", Error::BadCommandSyntax},
        {"open m.mid type ", Error::BadCommandSyntax},
        {"open m.mid sequencer", Error::BadCommandSyntax},
        {"open m.mid type  sequencer", Error::BadCommandSyntax},
        {"open m.mid type sequencer ", Error::BadCommandSyntax},
        {"open m.mid alias x type sequencer", Error::BadCommandSyntax},
        {"play m.mid", Error::BadCommandSyntax},
        {"play m.mid from 0", Error::BadCommandSyntax},
        {"play m.mid from 0 wait", Error::BadCommandSyntax},
        {"play m.mid from 0 to 5", Error::BadCommandSyntax},
        {"play m.mid from 0 to notify", Error::BadCommandSyntax},
        {"play m.mid to 5 from 0 notify", Error::BadCommandSyntax},
        {"play m.mid from 0 till 5 notify", Error::BadCommandSyntax},
        {"play m.mid from 0 notify ", Error::BadCommandSyntax},
        {"play m.mid from  0 notify", Error::BadCommandSyntax},
        {"close m.mid now", Error::BadCommandSyntax},
        {"close m.mid ", Error::BadCommandSyntax},
        {std::string("close m.mid\0x", 13), Error::BadCommandSyntax},
        {"open a\tb type sequencer", Error::BadCommandSyntax},
        {"play m.mid from abc notify", Error::BadNumber},
        {"play m.mid from 1e3 notify", Error::BadNumber},
        {"play m.mid from +5 notify", Error::BadNumber},
        {"play m.mid from - notify", Error::BadNumber},
        {"play m.mid from --5 notify", Error::BadNumber},
        {"play m.mid from 0x10 notify", Error::BadNumber},
        {"play m.mid from 0 to 5a notify", Error::BadNumber},
        {"play m.mid from 2147483648 notify", Error::ParameterOutOfRange},
        {"play m.mid from 0 to -2147483649 notify", Error::ParameterOutOfRange},
        {"play m.mid from 99999999999999999999999 notify", Error::ParameterOutOfRange},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        // Only the error is compared; what the command holds after a refusal is left open.
        EXPECT_EQ(parseCommand(text).error, error);
    }
}

}  // namespace
}  // namespace mci
