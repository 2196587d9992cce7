#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "board.h"

namespace engine {

// Board text: 48 characters '0' (empty), '1' (player) or '2' (computer), row 1 (bottom) first and,
// within a row, column 1 first. Pieces must stack: no piece above an empty cell.
// Returns the board, or a message saying what is wrong with the text.
[[nodiscard]] std::variant<Board, std::string> ParseBoard(std::string_view text);

[[nodiscard]] std::string FormatBoard(const Board& board);

}  // namespace engine
