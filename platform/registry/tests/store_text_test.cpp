/*
 * Pins down the registry's text format from both sides: which malformed texts parseStore rejects
 * and how it words the error, what hand-written text may contain, and the exact text formatStore
 * produces. Parsed results arrive as a ParsedStore, whose ok flag is checked before its hive is
 * searched. The tests work purely in memory and share no state, so they can run in any order.
 */
#include "store_text.h"

#include <gtest/gtest.h>

#include <string>

namespace registry {
namespace {

struct CorruptCase {
    const char* text;
    // Only the start of the expected error, so the parser may add detail after it.
    const char* lineAndReason;
};

TEST(StoreText, EveryMalformedTextFailsAtItsFirstBadLine) {
    const CorruptCase cases[] = {
        {"registry\n", "line 1: expected the header"},
        {"\ntavoliere registry 1\n", "line 1: expected the header"},
        {"tavoliere registry 1\nPATH=string:00\n", "line 2: a value before any [key] line"},
        {"tavoliere registry 1\n[Software\n", "line 2: a key line must end with ]"},
        {"tavoliere registry 1\n[Software\\\\Classes]\n", "line 2: malformed key path"},
        {"tavoliere registry 1\n[Soft%4]\n", "line 2: malformed key path"},
        {"tavoliere registry 1\n[Software]\n[SOFTWARE]\n", "line 3: key listed twice"},
        {"tavoliere registry 1\n[A]\nPATH string 00\n", "line 3: expected name=type:hex"},
        {"tavoliere registry 1\n[A]\nPATH=text:00\n", "line 3: unknown value type"},
        {"tavoliere registry 1\n[A]\nPATH=binary:0\n", "line 3: malformed or oversized hex"},
        {"tavoliere registry 1\n[A]\nPATH=binary:zz\n", "line 3: malformed or oversized hex"},
        {"tavoliere registry 1\n[A]\nN=number:050100\n", "line 3: a number value must have exactly 4 bytes"},
        {"tavoliere registry 1\n[A]\nPath=binary:\npATH=binary:00\n", "line 4: value listed twice"},
        {"tavoliere registry 1\n[A]\nP%zz=binary:\n", "line 3: malformed value name"},
        {"tavoliere registry 1\n[A]\nP#=binary:\n", "line 3: malformed value name"},
    };
    for (const CorruptCase& row : cases) {
        const ParsedStore parsed = parseStore(row.text);
        EXPECT_FALSE(parsed.ok) << row.text;
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a prefix test.
        EXPECT_EQ(parsed.error.rfind(row.lineAndReason, 0), 0U) << row.text << " gave: " << parsed.error;
    }
}

TEST(StoreText, HandWrittenTextWithCommentsAndWindowsLineEndsIsRead) {
    const ParsedStore parsed = parseStore(
        "tavoliere registry 1\r\n"
        "# set by the administrator\r\n"
        "\r\n"
        "[SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\r\n"
        "PATH=string:2F62696E2F7800\r\n"
        "[]\n"
        "=binary:\n");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const StoredKey* key = parsed.hive.find("software\\microsoft\\shared tools\\msinfo");
    ASSERT_NE(key, nullptr);
    const StoredValue* path = findValue(*key, "path");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->type, ValueType::kString);
    // The NUL from the final 00 pair is kept as data, and the line's carriage return is not.
    EXPECT_EQ(path->bytes, (std::vector<std::uint8_t>{'/', 'b', 'i', 'n', '/', 'x', 0}));
    // The text lists only the deepest key, so its parents have to come from the parser.
    EXPECT_NE(parsed.hive.find("SOFTWARE\\Microsoft"), nullptr) << "parents exist";
    EXPECT_NE(findValue(*parsed.hive.find(""), ""), nullptr) << "default value of the root key";
}

TEST(StoreText, FormattedTextIsLineOrientedAndParsesBackToTheSameStore) {
    Hive hive;
    // The names hold characters the format itself uses, so they must come out as %xx, such as %0a
    // for the newline. The backslash between keys stays as it is.
    putValue(hive.ensure("Sw\\[x]=1"), "n\nm=%#", ValueType::kNumber, {0xFF, 0xFF, 0xFF, 0xFF});
    putValue(hive.ensure("Sw\\Empty"), "", ValueType::kExpandString, {});
    const std::string text = formatStore(hive);
    EXPECT_EQ(text,
              "tavoliere registry 1\n"
              "[Sw]\n"
              "[Sw\\%5bx%5d%3d1]\n"
              "n%0am%3d%25%23=number:ffffffff\n"
              "[Sw\\Empty]\n"
              "=expand:\n");

    const ParsedStore parsed = parseStore(text);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // Comparing the text again covers names, types and bytes in one check.
    EXPECT_EQ(formatStore(parsed.hive), text);
}

TEST(StoreText, EmptyTextIsAnEmptyStore) {
    const ParsedStore parsed = parseStore("");
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.hive.keys().size(), 1U) << "only the root key";
}

}  // namespace
}  // namespace registry
