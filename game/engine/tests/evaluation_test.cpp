/*
 * Checks window scores, the window list, whole-board sums and outcomes. Small positions pin exact
 * numbers, while the window list is compared with one built by a separate search of the board.
 * Random positions then tie the table lookups of EvaluateBoard to ScoreWindow, so the hand-checked
 * window scores also vouch for the fast path.
 */
#include "evaluation.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "test_boards.h"

namespace engine {
namespace {

using testing::BoardWith;
using testing::Piece;

// The colours alternate so that no four arises, and the cells below stay empty. This isolates the
// draw test, which looks at the top row and not at the number of pieces.
Board TopRowOnly(int filledColumns) {
    Board board;
    for (int column = 1; column <= filledColumns; ++column) {
        board.set(column, kRows, column % 2 == 1 ? kPlayer : kComputer);
    }
    return board;
}

// Fills columns 1 to 4 of the given row with one code, floating if the row is above 1.
Board RowOfFour(int row, std::int32_t code) {
    Board board;
    for (int column = 1; column <= 4; ++column) {
        board.set(column, row, code);
    }
    return board;
}

TEST(ScoreWindowTest, ScoresByThePiecesOfOneSide) {
    struct Case {
        std::vector<Piece> pieces;  // placed in the horizontal window from (row 1, column 1)
        std::int32_t expected;
    };
    const Case cases[] = {
        {{}, 0},
        {{{1, 1, kComputer}}, 1},
        {{{1, 1, kComputer}, {3, 1, kComputer}}, 10},
        {{{1, 1, kComputer}, {2, 1, kComputer}, {4, 1, kComputer}}, 100},
        {{{1, 1, kComputer}, {2, 1, kComputer}, {3, 1, kComputer}, {4, 1, kComputer}}, 100000},
        {{{2, 1, kPlayer}}, -2},
        {{{2, 1, kPlayer}, {3, 1, kPlayer}}, -21},
        {{{1, 1, kPlayer}, {2, 1, kPlayer}, {3, 1, kPlayer}}, -201},
        {{{1, 1, kPlayer}, {2, 1, kPlayer}, {3, 1, kPlayer}, {4, 1, kPlayer}}, -300001},
        {{{1, 1, kPlayer}, {2, 1, kPlayer}, {3, 1, kComputer}}, 0},
        {{{1, 1, kComputer}, {4, 1, kPlayer}}, 0},
        {{{5, 1, kPlayer}}, 0},  // just outside the window
    };
    for (const Case& c : cases) {
        Board board;
        for (const Piece& p : c.pieces) {
            board.set(p.column, p.row, p.code);
        }
        // Start row 1, start column 1, row step 0 and column step 1: the window covers columns 1
        // to 4 of row 1.
        EXPECT_EQ(ScoreWindow(board, 1, 1, 0, 1), c.expected) << ::testing::PrintToString(c.expected);
    }
}

TEST(ScoreWindowTest, FollowsTheStepInEveryDirection) {
    // The yellow pieces lie on one falling diagonal, which the red piece joins three steps further
    // on. Moving the start along that diagonal therefore turns a score of 10 into a mixed window.
    const Board board = BoardWith({{2, 5, kComputer}, {3, 4, kComputer}, {6, 1, kPlayer}});
    EXPECT_EQ(ScoreWindow(board, 6, 1, -1, 1), 10);  // (1, 6) (2, 5) (3, 4) (4, 3)
    EXPECT_EQ(ScoreWindow(board, 4, 3, -1, 1), 0);   // (3, 4) (4, 3) (5, 2) (6, 1): both sides
    EXPECT_EQ(ScoreWindow(board, 2, 3, 1, 0), 1);    // column 3, rows 2 to 5
    EXPECT_EQ(ScoreWindow(board, 1, 3, 0, 1), -2);   // row 1, columns 3 to 6
    EXPECT_EQ(ScoreWindow(board, 1, 3, 1, 1), 0);    // (3, 1) (4, 2) (5, 3) (6, 4): empty
}

TEST(WindowFamiliesTest, CoverEveryLineOfFourExactlyOnce) {
    std::set<std::set<int>> seen;
    int windows = 0;
    for (const WindowFamily& f : kWindowFamilies) {
        for (int row = f.firstRow; row <= f.lastRow; ++row) {
            for (int column = f.firstColumn; column <= f.lastColumn; ++column) {
                // A set of cell indexes drops the order of the cells, so a line has the same key
                // whichever end it is walked from.
                std::set<int> cells;
                for (int k = 0; k < 4; ++k) {
                    const int c = column + k * f.columnStep;
                    const int r = row + k * f.rowStep;
                    ASSERT_TRUE(Board::inside(c, r));
                    cells.insert(Board::index(c, r));
                }
                seen.insert(cells);
                ++windows;
            }
        }
    }
    EXPECT_EQ(windows, kWindowCount);
    // Together with the count above, this proves the windows distinct: a repeated one would make
    // the set smaller than the 84 visited.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWindowCount)) << "a window is listed twice";

    // Every line of four on the board, found independently from all starts and all eight directions.
    std::set<std::set<int>> lines;
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= kRows; ++row) {
            for (int dc = -1; dc <= 1; ++dc) {
                for (int dr = -1; dr <= 1; ++dr) {
                    // The start is on the board and the line is straight, so checking the fourth
                    // cell is enough to know that the two between are inside.
                    if ((dc == 0 && dr == 0) || !Board::inside(column + 3 * dc, row + 3 * dr)) {
                        continue;
                    }
                    std::set<int> cells;
                    for (int k = 0; k < 4; ++k) {
                        cells.insert(Board::index(column + k * dc, row + k * dr));
                    }
                    // Each line turns up twice, once from either end, and the set merges the two.
                    lines.insert(cells);
                }
            }
        }
    }
    EXPECT_EQ(seen, lines);
}

// A corner piece lies in one horizontal, one vertical and one diagonal window, so red scores 3 *
// -2 = -6. In column 4 of row 1 there are four horizontal windows, one vertical and two diagonal,
// so red scores 7 * -2 = -14. In the side-by-side case red keeps two windows and yellow three,
// which makes -1.
TEST(EvaluateBoardTest, SumsOfKnownPositions) {
    const struct {
        const char* name;
        Board board;
        std::int32_t sum;
    } cases[] = {
        {"empty board", Board{}, 0},
        {"red in corner: three windows", BoardWith({{1, 1, kPlayer}}), -6},
        {"yellow in corner: three windows", BoardWith({{1, 1, kComputer}}), 3},
        {"red in column 4: seven windows", BoardWith({{4, 1, kPlayer}}), -14},
        {"yellow in column 4: seven windows", BoardWith({{4, 1, kComputer}}), 7},
        {"red and yellow side by side: the shared window is 0",
         BoardWith({{1, 1, kPlayer}, {2, 1, kComputer}}), -2 - 2 + 1 + 1 + 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EvaluateBoard(c.board), c.sum) << c.name;
    }
}

TEST(BoardOutcomeTest, ReadsWinsFromTheSumAndDrawsFromTheTopRow) {
    // Red sits on top of a yellow four, so the sum holds both 100000 and -300001 and ends near
    // -200000, on the player's side.
    Board bothFours = RowOfFour(1, kComputer);
    for (int column = 1; column <= 4; ++column) {
        bothFours.set(column, 2, kPlayer);
    }
    const struct {
        const char* name;
        Board board;
        Outcome outcome;
    } cases[] = {
        {"empty board", Board{}, Outcome::PlayOn},
        {"yellow four in row 1", RowOfFour(1, kComputer), Outcome::ComputerWon},
        {"red four in row 1", RowOfFour(1, kPlayer), Outcome::PlayerWon},
        {"yellow four under a red four", bothFours, Outcome::PlayerWon},
        {"top row alternating", TopRowOnly(8), Outcome::Draw},
        {"seven top cells", TopRowOnly(7), Outcome::PlayOn},
        {"three in a row each",
         BoardWith({{1, 1, kComputer},
                    {2, 1, kComputer},
                    {3, 1, kComputer},
                    {1, 2, kPlayer},
                    {2, 2, kPlayer},
                    {3, 2, kPlayer}}),
         Outcome::PlayOn},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BoardOutcome(c.board), c.outcome) << c.name;
    }
    EXPECT_LT(EvaluateBoard(bothFours), kPlayerWinThreshold);
    // The windows of row 1 alone give 100000 + 100 + 10 + 1, as the window slides off the four.
    EXPECT_GE(EvaluateBoard(RowOfFour(1, kComputer)), kComputerWinThreshold);
}

// The flattened evaluation must equal the plain sum of ScoreWindow over the families.
TEST(EvaluateBoardTest, EqualsTheSumOfEveryWindowOnRandomPositions) {
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 rng(20261213);
    for (int i = 0; i < 2000; ++i) {
        // Asks for 0 to 48 drops in turn, from the empty board to the full one. RandomBoard does
        // not stop at a four, so positions past the end of a game can be covered too.
        const Board board = testing::RandomBoard(rng, i % 49);
        std::int32_t sum = 0;
        for (const WindowFamily& f : kWindowFamilies) {
            for (std::int16_t row = f.firstRow; row <= f.lastRow; ++row) {
                for (std::int16_t column = f.firstColumn; column <= f.lastColumn; ++column) {
                    sum += ScoreWindow(board, row, column, f.rowStep, f.columnStep);
                }
            }
        }
        // Stops at the first mismatch and prints that board as text, ready to be turned into a
        // case of its own.
        ASSERT_EQ(EvaluateBoard(board), sum) << FormatBoard(board);
    }
}

// EXPECT_STREQ compares the characters; comparing the returned pointers would say nothing about
// the text.
TEST(BoardOutcomeTest, NamesEveryOutcome) {
    EXPECT_STREQ(OutcomeName(Outcome::PlayOn), "PlayOn");
    EXPECT_STREQ(OutcomeName(Outcome::ComputerWon), "ComputerWon");
    EXPECT_STREQ(OutcomeName(Outcome::PlayerWon), "PlayerWon");
    EXPECT_STREQ(OutcomeName(Outcome::Draw), "Draw");
}

}  // namespace
}  // namespace engine
