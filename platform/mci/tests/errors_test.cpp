/*
 * Checks that the error table gives each failure a distinct 16-bit number and a distinct text that
 * errorText finds again, and that other numbers share one fallback text.
 */
#include <gtest/gtest.h>

#include <set>

#include "mci_errors.h"

namespace mci {
namespace {

TEST(ErrorTable, EveryFailureIsANonZero16BitNumberWithItsOwnText) {
    std::set<std::uint32_t> numbers;
    std::set<std::string_view> texts;
    for (const ErrorEntry& entry : errorTable()) {
        const std::uint32_t number = errorNumber(entry.error);
        SCOPED_TRACE(number);
        EXPECT_NE(number, 0U);
        EXPECT_LT(number, 65536U);
        EXPECT_FALSE(entry.text.empty());
        EXPECT_LE(entry.text.size(), 254U) << "must fit the caller's 255-character buffer with its NUL";
        EXPECT_EQ(errorText(number), entry.text);
        // The second of the pair is false when the set already holds the value, which reveals a
        // duplicate.
        EXPECT_TRUE(numbers.insert(number).second) << "number used twice";
        EXPECT_TRUE(texts.insert(entry.text).second) << "text used twice";
    }
}

TEST(ErrorTable, NumbersOutsideTheTableGetTheUnknownText) {
    // The test above rules out 0 as a failure's number, so its text serves as the reference.
    const std::string_view unknown = errorText(0);
    EXPECT_FALSE(unknown.empty());
    for (const std::uint32_t number : {1U, 300U, 320U, 9999U, 65535U, 0xFFFFFFFFU}) {
        EXPECT_EQ(errorText(number), unknown) << number;
    }
}

}  // namespace
}  // namespace mci
