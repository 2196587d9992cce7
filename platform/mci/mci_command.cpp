/*
 * Turns one command text into a Command with its fields filled in, or into the error that says why
 * not. The text is checked for control characters and cut into words; the first word then picks
 * the parser: open, play and status have their own, and the other verbs are matched against a
 * table of fixed shapes. The words are views into the caller's text, so they live only during the
 * call, and the name is copied out of them. Parsers take the half-built Command by value and
 * return it only on success, so a failure carries a default one.
 */
#include "mci_command.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

namespace mci {
namespace {

// Splits on every single space, so a doubled space yields an empty word.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = text.find(' ', start);
        // With no space left, space is npos and substr cuts the count down to the rest of the
        // text. Empty text therefore gives one empty word, which is why parseCommand may call
        // front() unchecked.
        words.push_back(text.substr(start, space - start));
        if (space == std::string_view::npos) {
            return words;
        }
        start = space + 1;
    }
}

// Takes an optional "-" and then at least one digit, so "-", "+5" and the empty word are refused.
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
    // Checking the digits first keeps the two errors apart: "99999999999x" is BadNumber, though
    // from_chars alone would call it out of range.
    if (!isDecimal(word)) {
        return Error::BadNumber;
    }
    // The value must fit in 32 signed bits: "-2147483648" is accepted and "2147483648" gives
    // ParameterOutOfRange.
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
    if (words[3] != "sequencer") {
        return failed(Error::UnsupportedDeviceType);
    }
    command.verb = Command::Verb::Open;
    return {command, Error::None};
}

// "play NAME from N [to M] [loops K] notify": the words first, then the numbers.
ParsedCommand parsePlay(const std::vector<std::string_view>& words, Command command) {
    if (words.size() < 5 || words[2] != "from" || words.back() != "notify") {
        return failed(Error::BadCommandSyntax);
    }
    std::size_t at = 4;
    std::optional<std::size_t> to;
    std::optional<std::size_t> loops;
    // The pairs fix the order, "to" before "loops". The test at + 2 < size leaves room for the
    // value and the closing "notify". In "play a from 0 to 500 loops 3 notify" at goes from 4 to 6
    // to 8, and 8 + 1 matches the nine words.
    for (auto [keyword, place] : {std::pair{"to", &to}, std::pair{"loops", &loops}}) {
        if (at + 2 < words.size() && words[at] == keyword) {
            *place = at + 1;
            at += 2;
        }
    }
    // Whatever is left between the options and "notify" ends here, including "to" written after
    // "loops".
    if (at + 1 != words.size()) {
        return failed(Error::BadCommandSyntax);
    }
    command.verb = Command::Verb::Play;
    if (const Error error = parsePosition(words[3], command.from); error != Error::None) {
        return failed(error);
    }
    for (auto [place, value] : {std::pair{to, &command.to}, std::pair{loops, &command.loops}}) {
        // An option that was not written leaves its field empty, which is distinct from a value of
        // 0.
        if (!place) {
            continue;
        }
        std::int32_t number = 0;
        if (const Error error = parsePosition(words[*place], number); error != Error::None) {
            return failed(error);
        }
        *value = number;
    }
    return {command, Error::None};
}

// Commands of a fixed shape: the words after the name, with "#" for a number.
struct Shape {
    std::string_view verb;
    std::vector<std::string_view> tail;
    Command::Verb command;
};

ParsedCommand parseShaped(const std::vector<std::string_view>& words, const Shape& shape, Command command) {
    // The 2 stands for the verb and the name, which the tail leaves out.
    if (words.size() != shape.tail.size() + 2) {
        return failed(Error::BadCommandSyntax);
    }
    std::vector<std::int32_t> numbers;
    for (std::size_t i = 0; i < shape.tail.size(); ++i) {
        const std::string_view word = words[i + 2];
        if (shape.tail[i] != "#") {
            if (word != shape.tail[i]) {
                return failed(Error::BadCommandSyntax);
            }
            continue;
        }
        std::int32_t number = 0;
        if (const Error error = parsePosition(word, number); error != Error::None) {
            return failed(error);
        }
        numbers.push_back(number);
    }
    command.verb = shape.command;
    // Numbers are assigned by position: "setaudio a volume to 50 over 200" gives value 50 and over
    // 200, while "close a" gives 0 for both.
    command.value = numbers.empty() ? 0 : numbers.front();
    command.over = numbers.size() > 1 ? numbers[1] : 0;
    return {command, Error::None};
}

const std::vector<Shape>& shapes() {
    using Verb = Command::Verb;
    // Shapes that share a verb must differ in length, because parseCommand chooses among them by
    // word count alone.
    static const std::vector<Shape> all = {
        {"close", {}, Verb::Close},
        {"pause", {}, Verb::Pause},
        {"resume", {}, Verb::Resume},
        {"seek", {"to", "#"}, Verb::Seek},
        {"setaudio", {"volume", "to", "#"}, Verb::SetVolume},
        {"setaudio", {"volume", "to", "#", "over", "#"}, Verb::SetVolume},
        {"set", {"tempo", "to", "#"}, Verb::SetTempo},
    };
    return all;
}

ParsedCommand parseStatus(const std::vector<std::string_view>& words, Command command) {
    static const std::pair<std::string_view, Command::Query> queries[] = {
        {"position", Command::Query::Position},
        {"length", Command::Query::Length},
        {"mode", Command::Query::Mode},
    };
    if (words.size() != 3) {
        return failed(Error::BadCommandSyntax);
    }
    for (const auto& [word, query] : queries) {
        if (words[2] == word) {
            command.verb = Command::Verb::Status;
            command.query = query;
            return {command, Error::None};
        }
    }
    return failed(Error::BadCommandSyntax);
}

}  // namespace

ParsedCommand parseCommand(std::string_view text) {
    // The cast in the test keeps bytes from 0x80 up, as in UTF-8 names, from counting as control
    // characters where char is signed.
    for (const char c : text) {
        // Control characters (a NUL above all) would change the name once it reaches the file system.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return failed(Error::BadCommandSyntax);
        }
    }
    const std::vector<std::string_view> words = splitWords(text);
    const std::string_view verb = words.front();
    const auto shaped = [verb](const Shape& shape) { return shape.verb == verb; };
    const bool known = verb == "open" || verb == "play" || verb == "status" ||
                       std::any_of(shapes().begin(), shapes().end(), shaped);
    // The verb is judged before the name, so a lone unknown word is UnrecognizedCommand, while
    // "close" alone is MissingDeviceName.
    if (!known) {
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
    if (verb == "status") {
        return parseStatus(words, std::move(command));
    }
    // Of the shapes of one verb, the one of the command's length; a length none has is bad syntax.
    ParsedCommand parsed = failed(Error::BadCommandSyntax);
    for (const Shape& shape : shapes()) {
        if (shape.verb == verb && words.size() == shape.tail.size() + 2) {
            parsed = parseShaped(words, shape, command);
        }
    }
    return parsed;
}

}  // namespace mci
