/*
 * Implements clearing, copying and dropping a piece on the board.
 */
#include "board.h"

namespace engine {

void ClearBoard(Board& board) { board = Board{}; }

void CopyBoard(const Board& source, Board& destination) { destination = source; }

DropResult DropPiece(Board& board, std::int16_t column, std::int32_t code) {
    if (column < 1 || column > kColumns) {
        return {kFalse, 0};
    }
    // Scans upward from the bottom: with three pieces in the column, rows 1 to 3 are passed and
    // the piece lands in row 4.
    for (int row = 1; row <= kRows; ++row) {
        if (board.cell(column, row) == kEmpty) {
            board.set(column, row, code);
            return {kTrue, static_cast<std::int16_t>(row)};
        }
    }
    return {kFalse, 0};
}

}  // namespace engine
