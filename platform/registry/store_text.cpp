/*
 * Turns a hive into the store's text and back. formatStore walks the keys and escapes paths and
 * names, so that the characters which shape a line cannot occur inside them. parseStore hands the
 * text to a fresh Parser, which cuts it into lines, wants the header first and then lets each
 * [path] line choose the key that the value lines below it fill. The first bad line ends the
 * parse. Both directions share the type table and the escape rule, so a change to either affects
 * files already written.
 */
#include "store_text.h"

#include <array>
#include <optional>
#include <unordered_set>
#include <utility>

#include "key_path.h"

namespace registry {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

constexpr std::array<std::pair<ValueType, std::string_view>, 4> kTypeNames{{
    {ValueType::kString, "string"},
    {ValueType::kExpandString, "expand"},
    {ValueType::kBinary, "binary"},
    {ValueType::kNumber, "number"},
}};

std::string_view typeName(ValueType type) {
    for (const auto& [known, name] : kTypeNames) {
        if (known == type) {
            return name;
        }
    }
    return "binary";
}

std::optional<ValueType> typeNamed(std::string_view name) {
    for (const auto& [type, known] : kTypeNames) {
        if (known == name) {
            return type;
        }
    }
    return std::nullopt;
}

// Upper case is lowered first, so F and f both give 15. -1 means the character is no hex digit.
int hexValue(char c) {
    const auto position = kHexDigits.find(c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c);
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

bool needsEscape(unsigned char c) {
    return c < 0x20 || c >= 0x7f || c == '%' || c == '=' || c == '[' || c == ']' || c == '#';
}

void appendHexByte(std::string& out, std::uint8_t byte) {
    out += kHexDigits[byte >> 4U];
    out += kHexDigits[byte & 0x0fU];
}

// Works on bytes, not characters: a=b becomes a%3db, and a two-byte UTF-8 letter becomes two
// escapes.
std::string escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (needsEscape(byte)) {
            out += '%';
            appendHexByte(out, byte);
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte != '%') {
            // A raw byte that should have been escaped is refused, but an escape that was not
            // needed passes: %41 reads as A.
            if (needsEscape(byte)) {
                return std::nullopt;
            }
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text. For "%4" the size is 2 and 0 + 2 >= 2, so it fails
        // before text[i + 2] is read.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>((high << 4) | low);
        i += 2;
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> decodeHex(std::string_view hex) {
    // Checked before anything is allocated. An odd digit count would leave half a byte; no digits
    // at all is a valid value of zero bytes.
    if (hex.size() % 2 != 0 || hex.size() / 2 > kMaxValueBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>((high << 4) | low));
    }
    return bytes;
}

class Parser {
  public:
    ParsedStore run(std::string_view text) {
        ParsedStore result;
        std::size_t start = 0;
        // With no text the loop never runs, so an empty file succeeds even without a header. A
        // last line without a newline is still parsed.
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
            start = end == std::string_view::npos ? text.size() : end + 1;
            ++lineNumber_;
            // Accepts files saved with CRLF line ends. A carriage return that belongs to a name is
            // written %0d, so this one cannot be data.
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            if (!parseLine(line, result.hive)) {
                // The hive may already hold keys from earlier lines, so the caller must go by ok
                // before using it.
                result.error = "line " + std::to_string(lineNumber_) + ": " + error_;
                return result;
            }
        }
        result.ok = true;
        return result;
    }

  private:
    bool parseLine(std::string_view line, Hive& hive) {
        if (!sawHeader_) {
            sawHeader_ = line == kStoreHeader;
            return sawHeader_ || reject("expected the header \"" + std::string(kStoreHeader) + "\"");
        }
        // The first character settles the kind of line, because a name that starts with # or [ is
        // written escaped.
        if (line.empty() || line.front() == '#') {
            return true;
        }
        if (line.front() == '[') {
            return parseSection(line, hive);
        }
        return parseValue(line);
    }

    bool parseSection(std::string_view line, Hive& hive) {
        if (line.back() != ']' || line.size() < 2) {
            return reject("a key line must end with ]");
        }
        const auto path = unescape(line.substr(1, line.size() - 2));
        if (!path || !splitKeyPath(*path)) {
            return reject("malformed key path");
        }
        if (!declaredPaths_.insert(foldedName(*path)).second) {
            return reject("key listed twice");
        }
        // Points into the hive. Only this statement adds keys during a parse, and it replaces the
        // pointer at the same time, so parseValue never uses one from before the hive changed.
        current_ = &hive.ensure(*path);
        currentNames_.clear();
        return true;
    }

    bool parseValue(std::string_view line) {
        if (current_ == nullptr) {
            return reject("a value before any [key] line");
        }
        const std::size_t equals = line.find('=');
        // The search starts at the equals sign because a colon in a name is not escaped. In
        // C:x=string:41 the equals sign is at 3 and the colon found is at 10, not the one at 1;
        // the type is the 6 characters between them.
        const std::size_t colon = line.find(':', equals == std::string_view::npos ? 0 : equals);
        if (equals == std::string_view::npos || colon == std::string_view::npos) {
            return reject("expected name=type:hex");
        }
        const auto name = unescape(line.substr(0, equals));
        if (!name || !isValidValueName(*name)) {
            return reject("malformed value name");
        }
        const auto type = typeNamed(line.substr(equals + 1, colon - equals - 1));
        if (!type) {
            return reject("unknown value type (expected string, expand, binary or number)");
        }
        auto bytes = decodeHex(line.substr(colon + 1));
        if (!bytes) {
            return reject("malformed or oversized hex data");
        }
        if (*type == ValueType::kNumber && bytes->size() != 4) {
            return reject("a number value must have exactly 4 bytes");
        }
        // A set, not a search of the key's values: reading stays linear in the number of values.
        if (!currentNames_.insert(foldedName(*name)).second) {
            return reject("value listed twice in one key");
        }
        current_->values.push_back(StoredValue{*name, *type, std::move(*bytes)});
        return true;
    }

    bool reject(std::string reason) {
        error_ = std::move(reason);
        return false;
    }

    std::size_t lineNumber_ = 0;
    bool sawHeader_ = false;
    StoredKey* current_ = nullptr;
    std::unordered_set<std::string> declaredPaths_;  // folded
    std::unordered_set<std::string> currentNames_;   // folded names of current_'s values
    std::string error_;
};

}  // namespace

ParsedStore parseStore(std::string_view text) { return Parser().run(text); }

std::string formatStore(const Hive& hive) {
    std::string out(kStoreHeader);
    out += '\n';
    for (const StoredKey& key : hive.keys()) {
        // Only a root key without values is left out. Any other empty key gets its line, or it
        // would be gone after the next load.
        if (key.path.empty() && key.values.empty()) {
            continue;
        }
        out += '[';
        out += escape(key.path);
        out += "]\n";
        for (const StoredValue& value : key.values) {
            out += escape(value.name);
            out += '=';
            out += typeName(value.type);
            out += ':';
            for (const std::uint8_t byte : value.bytes) {
                appendHexByte(out, byte);
            }
            out += '\n';
        }
    }
    return out;
}

}  // namespace registry
