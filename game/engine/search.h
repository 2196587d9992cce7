#pragma once

#include <cstdint>

#include "board.h"

namespace engine {

inline constexpr std::int32_t kSearchInfinity = 1000000;

struct SearchResult {
    std::int32_t score;   // the value of the node
    std::int16_t column;  // 1..8 of the child that gave the value; 0 when none replaced the start value
};

// Full-width minimax without pruning. Odd depths drop computer pieces and maximise from
// (-1000000, 0); even depths drop player pieces and minimise from (1000000, 0). Columns are tried
// 1..8, so ties keep the lowest column; full columns are skipped. A child at depth < depthLimit
// is searched, otherwise the dropped board is evaluated (no early stop on a four).
// Expects depth >= 1 and depthLimit >= depth. Only reads board; allocates nothing.
[[nodiscard]] SearchResult SearchMove(const Board& board, std::int16_t depth, std::int16_t depthLimit);

// Replaces best by (child.score, column) when the child is strictly better for the side at depth:
// higher at odd depth, lower at even depth.
void UpdateBest(SearchResult& best, const SearchResult& child, std::int16_t depth, std::int16_t column);

}  // namespace engine
