/*
 * Feeds command texts to parseCommand and compares the result with a table, with no device or
 * synthesizer involved. Three tests check the fields of texts that parse, and the fourth checks
 * which error the others give. The syntax is strict: lower-case words, single spaces, a fixed
 * order and nothing after the last word. A number is judged here by its form and by whether it
 * fits 32 bits; whether it makes sense for the song is not the parser's concern, so a negative
 * seek or a range that runs backwards parses. To cover a new form, add a row to the table of its
 * test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "mci_command.h"

namespace mci {
namespace {

// One text with the fields it must give. `to` is empty when the text has no "to", which differs
// from an explicit "to 0"; a text without "from", such as an open or a close, expects `from` to be
// 0.
struct ValidCase {
    std::string text;
    std::string name;
    Command::Verb verb;
    std::int32_t from;
    std::optional<std::int32_t> to;
};

// The rows also pin what the parser leaves alone: quotes stay part of the name, and an end before
// the start is accepted.
TEST(CommandParser, AcceptsEachCommandForm) {
    // Both ends of the 32-bit range must parse. The lowest is written -2147483647 - 1 because
    // 2147483648 does not fit an int, and the minus sign would only be applied after it.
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
        // A failed parse ends the whole test here, since the fields of a refused command mean
        // nothing; a wrong field below only marks the test failed and the loop goes on. The trace
        // names the text in both cases.
        ASSERT_EQ(parsed.error, Error::None);
        EXPECT_EQ(parsed.command.verb, c.verb);
        EXPECT_EQ(parsed.command.name, c.name);
        EXPECT_EQ(parsed.command.from, c.from);
        EXPECT_EQ(parsed.command.to, c.to);
    }
}

// Covers the commands that act on an open device, which share the fields `value`, `over` and
// `query`.
TEST(CommandParser, AcceptsEachControl) {
    using Verb = Command::Verb;
    using Query = Command::Query;
    // A row names only the fields its text sets. The defaults are expectations too: a pause must
    // leave `value` and `over` at 0 and `query` at Position.
    struct ControlCase {
        std::string text;
        Verb verb;
        std::int32_t value = 0;
        std::int32_t over = 0;
        Query query = Query::Position;
    };
    // "to -3" is a valid number, so the seek parses; only the range of a running play can tell
    // that it lies outside. A volume without "over" expects 0, the same as a written "over 0".
    const ControlCase cases[] = {
        {"pause m.mid", Verb::Pause},
        {"resume m.mid", Verb::Resume},
        {"seek m.mid to 1500", Verb::Seek, 1500},
        {"seek m.mid to -3", Verb::Seek, -3},
        {"status m.mid position", Verb::Status, 0, 0, Query::Position},
        {"status m.mid length", Verb::Status, 0, 0, Query::Length},
        {"status m.mid mode", Verb::Status, 0, 0, Query::Mode},
        {"setaudio m.mid volume to 50", Verb::SetVolume, 50},
        {"setaudio m.mid volume to 0 over 2000", Verb::SetVolume, 0, 2000},
        {"set m.mid tempo to 200", Verb::SetTempo, 200},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedCommand parsed = parseCommand(c.text);
        ASSERT_EQ(parsed.error, Error::None);
        EXPECT_EQ(parsed.command.verb, c.verb);
        EXPECT_EQ(parsed.command.name, "m.mid");
        EXPECT_EQ(parsed.command.value, c.value);
        EXPECT_EQ(parsed.command.over, c.over);
        EXPECT_EQ(parsed.command.query, c.query);
    }
}

// The loop count comes after "from" and the optional "to". Without "loops" the field stays empty,
// so that "loops 0" can be told from no count at all. A count of -1 parses, though the service
// then refuses it as out of range.
TEST(CommandParser, APlayTakesALoopCountAfterItsRange) {
    const std::tuple<std::string, std::optional<std::int32_t>, std::optional<std::int32_t>> cases[] = {
        {"play m.mid from 10 loops 3 notify", std::nullopt, 3},
        {"play m.mid from 10 to 900 loops 0 notify", 900, 0},
        {"play m.mid from 10 to 900 loops -1 notify", 900, -1},
        {"play m.mid from 10 to 900 notify", 900, std::nullopt},
    };
    for (const auto& [text, to, loops] : cases) {
        SCOPED_TRACE(text);
        const ParsedCommand parsed = parseCommand(text);
        ASSERT_EQ(parsed.error, Error::None);
        EXPECT_EQ(parsed.command.from, 10);
        EXPECT_EQ(parsed.command.to, to);
        EXPECT_EQ(parsed.command.loops, loops);
    }
}

// Where a text could be refused on several grounds, the expected error also fixes which one is
// reported.
TEST(CommandParser, RefusesEveryOtherText) {
    // Two spaces after the verb make an empty name, hence MissingDeviceName, while doubled spaces
    // further on are bad syntax. Digits that form a number too large for 32 bits, such as
    // 2147483648, are out of range; text that is no decimal number, such as 1e3 or +5, is a bad
    // number. The text with a zero byte is given its length, 13 (11 for "close m.mid", the zero
    // byte and the x): without it the string would stop at the zero byte and be a valid close.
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
        {"play m.mid from 0 loops 2 to 5 notify", Error::BadCommandSyntax},
        {"play m.mid from 0 loops notify", Error::BadCommandSyntax},
        {"play m.mid from 0 loops 2 loops 3 notify", Error::BadCommandSyntax},
        {"play m.mid from 0 loops x notify", Error::BadNumber},
        {"play m.mid from 0 loops 2147483648 notify", Error::ParameterOutOfRange},
        {"pause", Error::MissingDeviceName},
        {"pause m.mid now", Error::BadCommandSyntax},
        {"resume m.mid from 0", Error::BadCommandSyntax},
        {"seek m.mid 100", Error::BadCommandSyntax},
        {"seek m.mid to", Error::BadCommandSyntax},
        {"seek m.mid to end", Error::BadNumber},
        {"seek m.mid to  5", Error::BadCommandSyntax},
        {"status m.mid", Error::BadCommandSyntax},
        {"status m.mid volume", Error::BadCommandSyntax},
        {"status m.mid mode now", Error::BadCommandSyntax},
        {"setaudio m.mid volume 50", Error::BadCommandSyntax},
        {"setaudio m.mid volume to 50 over", Error::BadCommandSyntax},
        {"setaudio m.mid treble to 50", Error::BadCommandSyntax},
        {"setaudio m.mid volume to half", Error::BadNumber},
        {"set m.mid tempo 200", Error::BadCommandSyntax},
        {"set m.mid speed to 200", Error::BadCommandSyntax},
        {"set m.mid tempo to 2e2", Error::BadNumber},
        {"Pause m.mid", Error::UnrecognizedCommand},
        {"stop m.mid", Error::UnrecognizedCommand},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        // Only the error is compared; what the command holds after a refusal is not fixed by this
        // test.
        EXPECT_EQ(parseCommand(text).error, error);
    }
}

}  // namespace
}  // namespace mci
