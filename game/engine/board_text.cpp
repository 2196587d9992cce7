/*
 * Converts boards to and from their 48-character text, which runs row by row from the bottom,
 * while the board stores its cells column by column.
 */
#include "board_text.h"

namespace engine {

std::variant<Board, std::string> ParseBoard(std::string_view text) {
    if (text.size() != static_cast<std::size_t>(kCells)) {
        return "a board has " + std::to_string(kCells) + " cells, this text has " +
               std::to_string(text.size());
    }
    Board board;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            // Row 2, column 3 is at 1 * 8 + 2 = 10, reported as character 11 in messages.
            const std::size_t at = static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
            const char c = text[at];
            if (c < '0' || c > '2') {
                return "character " + std::to_string(at + 1) + " is '" + std::string(1, c) +
                       "', a cell is 0, 1 or 2";
            }
            const std::int32_t code = c - '0';
            // Rows are read bottom up, so the cell below has already been set when this looks at
            // it.
            if (code != kEmpty && row > 1 && board.cell(column, row - 1) == kEmpty) {
                return "column " + std::to_string(column) + " has a piece in row " + std::to_string(row) +
                       " above an empty cell";
            }
            board.set(column, row, code);
        }
    }
    return board;
}

std::string FormatBoard(const Board& board) {
    std::string text;
    text.reserve(kCells);
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            // Cell codes are 0 to 2, so adding '0' gives the digit ParseBoard accepts.
            text.push_back(static_cast<char>('0' + board.cell(column, row)));
        }
    }
    return text;
}

}  // namespace engine
