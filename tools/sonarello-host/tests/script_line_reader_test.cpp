/*
 * Checks how ScriptLineReader cuts a byte stream into numbered lines of at most 4 bytes. One
 * parameterized test reads each input from a memory buffer until next() returns nothing, then
 * compares count, numbers and texts.
 */
#include "script_line_reader.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

struct LineCase {
    const char* name;
    QByteArray input;
    std::vector<const char*> lines;  // nullptr: a line over the limit
};

// With a limit of 4 bytes a line.
const LineCase kLineCases[] = {
    {"EndedOrNotByANewline", "ab\n\ncd", {"ab", "", "cd"}},
    {"AtTheLimit", "abcd\nabcd", {"abcd", "abcd"}},
    {"OverTheLimitWithItsNewline", "abcde\nxy\n", {nullptr, "xy"}},
    {"OverTheLimitAtTheEnd", "xy\nabcde", {"xy", nullptr}},
    {"ManyTimesTheLimit", "abcdefghijklmnopq\nxy", {nullptr, "xy"}},
    {"ByteOrderMark",
     "\xEF\xBB\xBF"
     "a\n",
     {"a"}},
};

class ScriptLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScriptLines, ComeBackNumberedAndThoseOverTheLimitWithoutText) {
    QByteArray input = GetParam().input;
    QBuffer buffer(&input);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    ScriptLineReader reader(buffer, 4);
    std::vector<ScriptLineReader::Line> lines;
    while (auto line = reader.next()) {
        lines.push_back(std::move(*line));
    }
    // An ASSERT, so that the loop can index both lists. A newline at the very end adds no empty
    // line: "abcde\nxy\n" counts as two.
    ASSERT_EQ(lines.size(), GetParam().lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].number, static_cast<int>(i) + 1);
        const char* expected = GetParam().lines[i];
        EXPECT_EQ(lines[i].text.has_value(), expected != nullptr) << "line " << i + 1;
        // The EXPECT above lets the test go on, so the text is checked again before it is read.
        if (expected != nullptr && lines[i].text) {
            EXPECT_EQ(lines[i].text->toStdString(), expected) << "line " << i + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptLines, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
