/*
 * Checks the board operations that the game and the search rest on: dropping a piece, asking for
 * room, clearing and copying. Positions are written cell by cell with set, so expected boards do
 * not depend on DropPiece, and some of them could not arise in play.
 */
#include "board.h"

#include <gtest/gtest.h>

#include "test_boards.h"

namespace engine {
namespace {

using testing::BoardWith;

// Fills rows 1 to pieces from the bottom, red on odd rows and yellow on even ones. Expects pieces
// to be at most kRows.
Board ColumnFilledTo(int column, int pieces) {
    Board board;
    for (int row = 1; row <= pieces; ++row) {
        board.set(column, row, row % 2 == 1 ? kPlayer : kComputer);
    }
    return board;
}

struct DropCase {
    const char* name;
    int piecesAlready;  // in the target column
    std::int16_t column;
    DropResult expected;
};

TEST(DropPieceTest, LandsOnTheLowestEmptyCellOrFailsWithoutTouchingTheBoard) {
    const DropCase cases[] = {
        {"empty column", 0, 3, {kTrue, 1}}, {"five pieces", 5, 3, {kTrue, 6}},
        {"full column", 6, 3, {kFalse, 0}}, {"column 0", 2, 0, {kFalse, 0}},
        {"column 9", 2, 9, {kFalse, 0}},    {"negative column", 2, -1, {kFalse, 0}},
        {"first column", 1, 1, {kTrue, 1}}, {"last column", 0, 8, {kTrue, 1}},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The pieces always go into column 3, whatever column the case drops into. In "first
        // column" one piece lies in column 3, and the drop into column 1 still lands on row 1.
        Board board = ColumnFilledTo(3, c.piecesAlready);
        const Board before = board;
        const DropResult result = DropPiece(board, c.column, kComputer);
        EXPECT_EQ(result.ok, c.expected.ok);
        EXPECT_EQ(result.row, c.expected.row);
        if (result.ok == kTrue) {
            EXPECT_EQ(board.cell(c.column, result.row), kComputer);
            // Emptying the landing cell must give back the board from before the drop, which shows
            // that no other cell changed.
            Board undone = board;
            undone.set(c.column, result.row, kEmpty);
            EXPECT_EQ(undone, before) << "only the landing cell may change";
        } else {
            EXPECT_EQ(board, before);
        }
    }
}

// A scan from the top down would stop above the floating piece and land on row 3; the expected row
// 1 pins the scan from the bottom up.
TEST(DropPieceTest, StopsAtTheLowestEmptyCellEvenUnderAnOccupiedOne) {
    Board board = BoardWith({{5, 2, kPlayer}});
    const DropResult result = DropPiece(board, 5, kComputer);
    EXPECT_EQ(result.ok, kTrue);
    EXPECT_EQ(result.row, 1);
    EXPECT_EQ(board.cell(5, 1), kComputer);
    EXPECT_EQ(board.cell(5, 2), kPlayer);
}

// The cases with a single yellow piece on the top row show that the top cell alone decides,
// however empty the cells below it are.
TEST(HasRoomTest, AColumnHasRoomUntilItsTopCellIsTaken) {
    const struct {
        const char* name;
        Board board;
        int column;
        bool expected;
    } cases[] = {
        {"empty board, first column", Board{}, 1, true},
        {"empty board, last column", Board{}, 8, true},
        {"five pieces", ColumnFilledTo(3, 5), 3, true},
        {"full column", ColumnFilledTo(3, 6), 3, false},
        {"full first column", ColumnFilledTo(1, 6), 1, false},
        {"full last column", ColumnFilledTo(8, 6), 8, false},
        {"beside a full column", ColumnFilledTo(3, 6), 4, true},
        {"yellow on top", BoardWith({{5, kRows, kComputer}}), 5, false},
        {"top row of another column", BoardWith({{5, kRows, kComputer}}), 6, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasRoom(c.board, c.column), c.expected) << c.name;
    }
}

TEST(HasRoomTest, AgreesWithDropPieceOnEveryHeight) {
    for (int pieces = 0; pieces <= kRows; ++pieces) {
        Board board = ColumnFilledTo(6, pieces);
        // Read before the drop, because the drop may itself take the last free cell.
        const bool room = HasRoom(board, 6);
        EXPECT_EQ(room, pieces < kRows) << pieces;
        EXPECT_EQ(DropPiece(board, 6, kPlayer).ok == kTrue, room) << pieces;
    }
}

TEST(ClearBoardTest, EmptiesAFullBoard) {
    Board board;
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= kRows; ++row) {
            // A checkerboard puts both codes in every column, so clearing has to remove red and
            // yellow alike.
            board.set(column, row, (column + row) % 2 == 0 ? kPlayer : kComputer);
        }
    }
    ClearBoard(board);
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= kRows; ++row) {
            EXPECT_EQ(board.cell(column, row), kEmpty) << column << "," << row;
        }
    }
}

TEST(CopyBoardTest, CopiesAreIndependentAndACopyUndoesADrop) {
    const Board a = BoardWith({{1, 1, kPlayer}, {8, 1, kComputer}, {8, 2, kPlayer}});
    Board b;
    CopyBoard(a, b);
    EXPECT_EQ(b, a);
    // Column 8 already holds two pieces, so the drop lands on row 3. The source must stay empty
    // there, which shows that the boards share no cells.
    ASSERT_EQ(DropPiece(b, 8, kComputer).row, 3);
    EXPECT_EQ(a.cell(8, 3), kEmpty);
    EXPECT_NE(b, a);
    CopyBoard(a, b);
    EXPECT_EQ(b, a);
}

}  // namespace
}  // namespace engine
