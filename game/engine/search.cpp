/*
 * Picks a move by trying each column on a copy of the board and recursing until the depth limit,
 * where EvaluateBoard supplies the score. UpdateBest folds each child into the best result so far,
 * with the parity of the depth deciding whose turn it is.
 */
#include "search.h"

#include "evaluation.h"

namespace engine {
namespace {

constexpr bool IsOdd(std::int16_t depth) { return depth % 2 == 1; }

}  // namespace

void UpdateBest(SearchResult& best, const SearchResult& child, std::int16_t depth, std::int16_t column) {
    const bool better = IsOdd(depth) ? child.score > best.score : child.score < best.score;
    if (better) {
        best.score = child.score;
        best.column = column;
    }
}

SearchResult SearchMove(const Board& board, std::int16_t depth, std::int16_t depthLimit) {
    assert(depth >= 1 && depth <= depthLimit);
    const bool odd = IsOdd(depth);
    SearchResult best{odd ? -kSearchInfinity : kSearchInfinity, 0};
    const std::int32_t piece = odd ? kComputer : kPlayer;

    Board scratch;
    for (std::int16_t column = 1; column <= kColumns; ++column) {
        // A fresh copy per column discards the previous drop.
        CopyBoard(board, scratch);
        if (DropPiece(scratch, column, piece).ok == kFalse) {
            continue;
        }
        const SearchResult child = depth < depthLimit
                                       ? SearchMove(scratch, static_cast<std::int16_t>(depth + 1), depthLimit)
                                       : SearchResult{EvaluateBoard(scratch), 0};
        // Passes the column tried here; child.column belongs to the reply one level down and is
        // ignored.
        UpdateBest(best, child, depth, column);
    }
    return best;
}

}  // namespace engine
