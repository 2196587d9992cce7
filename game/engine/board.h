#pragma once

#include <array>
#include <cassert>
#include <cstdint>

namespace engine {

inline constexpr int kColumns = 8;
inline constexpr int kRows = 6;
inline constexpr int kCells = kColumns * kRows;
static_assert(kColumns == 8 && kRows == 6, "the window table and the view assume an 8 x 6 board");

// Cell codes.
inline constexpr std::int32_t kEmpty = 0;
inline constexpr std::int32_t kPlayer = 1;    // red
inline constexpr std::int32_t kComputer = 2;  // yellow

// Booleans travel as 16-bit values: True is all bits set.
inline constexpr std::int16_t kTrue = -1;
inline constexpr std::int16_t kFalse = 0;

// An 8 x 6 board addressed as (column 1..8, row 1..6), row 1 at the bottom.
// Cells are stored column by column, bottom up, one byte each, so a copy is 48 bytes:
//
//   row 6 | 5 11 17 23 29 35 41 47
//   ...   |          ...
//   row 1 | 0  6 12 18 24 30 36 42
//         +------------------------
//   column  1  2  3  4  5  6  7  8
class Board {
  public:
    // Expects column 1..8, row 1..6.
    [[nodiscard]] constexpr std::int32_t cell(int column, int row) const {
        assert(inside(column, row));
        return cells_[index(column, row)];
    }
    // Expects column 1..8, row 1..6 and one of the three cell codes.
    constexpr void set(int column, int row, std::int32_t code) {
        assert(inside(column, row));
        assert(code == kEmpty || code == kPlayer || code == kComputer);
        cells_[index(column, row)] = static_cast<std::int8_t>(code);
    }
    [[nodiscard]] static constexpr bool inside(int column, int row) {
        return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
    }
    [[nodiscard]] static constexpr int index(int column, int row) { return (column - 1) * kRows + (row - 1); }
    // Raw cells in storage order, for the evaluation's inner loop.
    [[nodiscard]] constexpr const std::int8_t* data() const { return cells_.data(); }

    friend constexpr bool operator==(const Board&, const Board&) = default;

  private:
    std::array<std::int8_t, kCells> cells_{};
};

struct DropResult {
    std::int16_t ok;   // kTrue when the piece was placed
    std::int16_t row;  // 1..6 where it landed; 0 when it was not placed
};

// Sets all 48 cells to empty.
void ClearBoard(Board& board);

// Copies the 48 cells of source into destination; source is unchanged.
void CopyBoard(const Board& source, Board& destination);

// True when column (1..8) can take another piece: its top cell is empty. The windows enable, name
// and announce the columns by it, and a board where no column has room is a draw.
[[nodiscard]] constexpr bool HasRoom(const Board& board, int column) {
    return board.cell(column, kRows) == kEmpty;
}

// Writes code into the lowest empty cell of column. A column outside 1..8 or a full column
// gives (kFalse, 0) and leaves the board untouched. Expects code kPlayer or kComputer.
[[nodiscard]] DropResult DropPiece(Board& board, std::int16_t column, std::int32_t code);

}  // namespace engine
