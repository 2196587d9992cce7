/*
 * Turns one command text into a Command or a single error. parseCommand rejects control
 * characters, splits the text into words, checks the verb and then the name, and passes the words
 * to the parser for that verb. Each check returns at once, so the order of the checks decides
 * which error a text with several mistakes gets. The words are views into the caller's text; only
 * the name is copied out of it.
 */
#include "mci_command.h"

#include <charconv>
#include <vector>

namespace mci {
namespace {

// Splits on every single space, so a doubled space yields an empty word.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = text.find(' ', start);
        // At the last word space is npos, and substr cuts the oversized count down to the rest of
        // the text. Empty text therefore still gives one empty word.
        words.push_back(text.substr(start, space - start));
        if (space == std::string_view::npos) {
            return words;
        }
        start = space + 1;
    }
}

// A lone "-" and a leading "+" are both refused.
bool isDecimal(std::string_view word) {
    if (!word.empty() && word.front() == '-') {
        word.remove_prefix(1);
    }
    if (word.empty()) {
        return false;
    }
    for (const char c : word) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

Error parsePosition(std::string_view word, std::int32_t& value) {
    // Checked before the conversion so that "99999999999x" is a bad number; from_chars alone would
    // report it as out of range. "2147483648" passes here and fails below, while "-2147483648"
    // still fits.
    if (!isDecimal(word)) {
        return Error::BadNumber;
    }
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (status == std::errc::result_out_of_range) {
        return Error::ParameterOutOfRange;
    }
    return end == word.data() + word.size() && status == std::errc{} ? Error::None : Error::BadNumber;
}

ParsedCommand failed(Error error) { return {Command{}, error}; }

ParsedCommand parseOpen(const std::vector<std::string_view>& words, Command command) {
    if (words.size() != 4 || words[2] != "type" || words[3].empty()) {
        return failed(Error::BadCommandSyntax);
    }
    // Tested after the word count and "type", so an unsupported device is reported only for an
    // otherwise well-formed open.
    if (words[3] != "sequencer") {
        return failed(Error::UnsupportedDeviceType);
    }
    command.verb = Command::Verb::Open;
    return {command, Error::None};
}

ParsedCommand parsePlay(const std::vector<std::string_view>& words, Command command) {
    // Five words are "play NAME from N notify"; seven add "to M" before "notify". Any other count
    // is a syntax error.
    const bool toEnd = words.size() == 5;
    const bool range = words.size() == 7 && words[4] == "to";
    if ((!toEnd && !range) || words[2] != "from" || words.back() != "notify") {
        return failed(Error::BadCommandSyntax);
    }
    command.verb = Command::Verb::Play;
    if (const Error error = parsePosition(words[3], command.from); error != Error::None) {
        return failed(error);
    }
    if (range) {
        std::int32_t to = 0;
        if (const Error error = parsePosition(words[5], to); error != Error::None) {
            return failed(error);
        }
        // The two positions are not compared with each other here.
        command.to = to;
    }
    return {command, Error::None};
}

}  // namespace

ParsedCommand parseCommand(std::string_view text) {
    for (const char c : text) {
        // Control characters (a NUL above all) would change the name once it reaches the file system.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return failed(Error::BadCommandSyntax);
        }
    }
    const std::vector<std::string_view> words = splitWords(text);
    // Safe on empty text, because splitWords returns at least one word.
    const std::string_view verb = words.front();
    if (verb != "open" && verb != "play" && verb != "close") {
        return failed(Error::UnrecognizedCommand);
    }
    if (words.size() < 2 || words[1].empty()) {
        return failed(Error::MissingDeviceName);
    }
    Command command;
    command.name = std::string(words[1]);
    if (verb == "open") {
        return parseOpen(words, std::move(command));
    }
    if (verb == "play") {
        return parsePlay(words, std::move(command));
    }
    if (words.size() != 2) {
        return failed(Error::BadCommandSyntax);
    }
    command.verb = Command::Verb::Close;
    return {command, Error::None};
}

}  // namespace mci
