/*
 * Checks the 48-character text form of a board: the order of its cells, the way back through
 * FormatBoard, and the reasons given for rejected texts.
 */
#include "board_text.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(BoardTextTest, ReadsRowOneFirstAndColumnOneFirstWithinARow) {
    // Characters 1 to 8 are row 1 and 9 to 16 are row 2, so the 2s at positions 8 and 16 are
    // column 8 in rows 1 and 2.
    const std::string text = "100000020000000200000000000000000000000000000000";
    const auto parsed = ParseBoard(text);
    ASSERT_TRUE(std::holds_alternative<Board>(parsed)) << std::get<std::string>(parsed);
    const Board& board = std::get<Board>(parsed);
    EXPECT_EQ(board.cell(1, 1), kPlayer);
    EXPECT_EQ(board.cell(8, 1), kComputer);
    EXPECT_EQ(board.cell(8, 2), kComputer);
    EXPECT_EQ(board.cell(2, 1), kEmpty);
    EXPECT_EQ(FormatBoard(board), text);
}

TEST(BoardTextTest, RejectsBadTextsWithAReason) {
    const struct {
        std::string text;
        const char* reasonHas;
    } cases[] = {
        {"", "has 0"},
        {std::string(47, '0'), "has 47"},
        {std::string(49, '0'), "has 49"},
        {std::string(47, '0') + "3", "character 48"},
        {"x" + std::string(47, '0'), "character 1"},
        {std::string(8, '0') + "1" + std::string(39, '0'), "above an empty cell"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseBoard(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
        // Looks only for a fragment, so the rest of the wording may change. Positions in the
        // reasons count from 1.
        EXPECT_NE(std::get<std::string>(parsed).find(c.reasonHas), std::string::npos)
            << std::get<std::string>(parsed);
    }
}

}  // namespace
}  // namespace engine
