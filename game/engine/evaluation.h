#pragma once

#include <array>
#include <cstdint>

#include "board.h"

namespace engine {

// One family of lines of four: every start cell in the ranges, stepping (rowStep, columnStep).
struct WindowFamily {
    std::int16_t firstRow, lastRow;
    std::int16_t firstColumn, lastColumn;
    std::int16_t rowStep, columnStep;
};

// The 84 windows of the board, family by family in evaluation order.
inline constexpr std::array<WindowFamily, 4> kWindowFamilies{{
    {1, 6, 1, 5, 0, +1},   // horizontal: 30
    {1, 3, 1, 8, +1, 0},   // vertical: 24
    {4, 6, 1, 5, -1, +1},  // falling diagonal: 15
    {1, 3, 1, 5, +1, +1},  // rising diagonal: 15
}};
inline constexpr int kWindowCount = 84;

// A sum at or beyond these means a completed four: no board without one comes near.
inline constexpr std::int32_t kComputerWinThreshold = 90000;
inline constexpr std::int32_t kPlayerWinThreshold = -90000;

enum class Outcome { PlayOn, ComputerWon, PlayerWon, Draw };

// Score of the four cells from (startRow, startColumn) stepping (rowStep, columnStep), all inside
// the board: computer-only windows score 1/10/100/100000 for 1..4 pieces, player-only windows
// -2/-21/-201/-300001, mixed and empty windows 0. Positive favours the computer.
[[nodiscard]] std::int32_t ScoreWindow(const Board& board, std::int16_t startRow, std::int16_t startColumn,
                                       std::int16_t rowStep, std::int16_t columnStep);

// Sum of ScoreWindow over the 84 windows. Allocates nothing; keeps nothing between calls.
[[nodiscard]] std::int32_t EvaluateBoard(const Board& board);

// ComputerWon when the sum is >= 90000, else PlayerWon when <= -90000 (so a board holding fours of
// both sides is the player's), else Draw when the top row is full, else PlayOn.
[[nodiscard]] Outcome BoardOutcome(const Board& board);

// "PlayOn", "ComputerWon", "PlayerWon" or "Draw".
[[nodiscard]] const char* OutcomeName(Outcome outcome);

}  // namespace engine
