/*
 * Checks the search in three ways: known positions with exact columns and scores, properties that
 * must hold on random boards, and agreement with a second minimax written differently. Searches
 * start at depth 1, where the computer moves, and the level is passed as the depth limit.
 * UpdateBest is also tested alone, since it decides ties and direction.
 */
#include "search.h"

#include <gtest/gtest.h>

#include <random>

#include "evaluation.h"
#include "test_boards.h"

namespace engine {
namespace {

using testing::BoardWith;

struct SearchCase {
    const char* name;
    Board board;
    std::int16_t level;
    SearchResult expected;
};

TEST(SearchMoveTest, ChoosesTheKnownColumnAndScoreAtEachLevel) {
    const Board redInCorner = BoardWith({{1, 1, kPlayer}});
    const Board threeRedTwoYellow =
        BoardWith({{1, 1, kPlayer}, {2, 1, kPlayer}, {3, 1, kPlayer}, {1, 2, kComputer}, {2, 2, kComputer}});
    // With red in the corner, yellow in column 4 touches seven windows and red three, and they
    // share one that scores 0. That leaves 6 - 4 = 2 at level 1. Column 5 shares none and gives 7
    // - 6 = 1, so column 4 wins.
    const SearchCase cases[] = {
        {"red in corner, level 1", redInCorner, 1, {2, 4}},
        {"red in corner, level 2", redInCorner, 2, {-23, 4}},
        {"red in corner, level 3", redInCorner, 3, {8, 4}},
        {"red in corner, level 4", redInCorner, 4, {-41, 6}},
        {"empty board, level 1: columns 4 and 5 tie", Board{}, 1, {7, 4}},
        {"blocking a three, level 1", threeRedTwoYellow, 1, {13, 4}},
        {"blocking a three, level 2", threeRedTwoYellow, 2, {-43, 4}},
        {"blocking a three, level 3", threeRedTwoYellow, 3, {-4, 4}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchResult result = SearchMove(c.board, 1, c.level);
        EXPECT_EQ(result.column, c.expected.column);
        EXPECT_EQ(result.score, c.expected.score);
    }
}

TEST(SearchMoveTest, AFullBoardGivesTheStartValueAtEveryLevel) {
    Board full;
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= kRows; ++row) {
            full.set(column, row, (column / 2 + row) % 2 == 0 ? kPlayer : kComputer);
        }
    }
    // No drop succeeds, so the search never goes below depth 1 and the level makes no difference.
    for (std::int16_t level = 1; level <= 4; ++level) {
        const SearchResult result = SearchMove(full, 1, level);
        EXPECT_EQ(result.score, -1000000) << "level " << level;
        EXPECT_EQ(result.column, 0) << "level " << level;
    }
}

TEST(SearchMoveTest, NeverChoosesAFullColumnAndNeverChangesTheBoard) {
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        // Asks for 10 to 45 pieces, which leaves at least three free cells, so the root has a
        // column to try.
        const Board board = testing::RandomBoard(rng, 10 + i % 36);
        const Board before = board;
        const std::int16_t level = static_cast<std::int16_t>(1 + i % 3);
        const SearchResult result = SearchMove(board, 1, level);
        ASSERT_EQ(board, before);
        // Column 0 means that no child beat the start value; it names no cell to look up.
        if (result.column != 0) {
            ASSERT_EQ(board.cell(result.column, kRows), kEmpty) << FormatBoard(board) << " level " << level;
        }
    }
}

// A second, plainer minimax: drop and take back on one board instead of copying per node.
std::int32_t ReferenceValue(Board& board, int depth, int limit, int* column) {
    const bool odd = depth % 2 == 1;
    std::int32_t best = odd ? -1000000 : 1000000;
    *column = 0;
    for (int c = 1; c <= kColumns; ++c) {
        const DropResult drop = DropPiece(board, static_cast<std::int16_t>(c), odd ? kComputer : kPlayer);
        if (drop.ok != kTrue) {
            continue;
        }
        int ignored = 0;
        const std::int32_t value =
            depth < limit ? ReferenceValue(board, depth + 1, limit, &ignored) : EvaluateBoard(board);
        board.set(c, drop.row, kEmpty);
        // The strict comparison keeps the lowest column on a tie, as UpdateBest does. With >= or
        // <= the scores would still agree but the columns would not.
        if (odd ? value > best : value < best) {
            best = value;
            *column = c;
        }
    }
    return best;
}

TEST(SearchMoveTest, AgreesWithAPlainMinimaxOnRandomPositions) {
    std::mt19937 rng(42);
    for (int i = 0; i < 200; ++i) {
        Board board = testing::RandomBoard(rng, i % 46);
        // At i = 91 this asks for 45 pieces and level 4. Three drops fill the board, so the value
        // of a node without a move is compared as well.
        const std::int16_t level = static_cast<std::int16_t>(1 + i % 4);
        int column = 0;
        const std::int32_t score = ReferenceValue(board, 1, level, &column);
        // Searches the same position, since ReferenceValue has restored the board.
        const SearchResult result = SearchMove(board, 1, level);
        ASSERT_EQ(result.score, score) << FormatBoard(board) << " level " << level;
        ASSERT_EQ(result.column, column) << FormatBoard(board) << " level " << level;
    }
}

TEST(UpdateBestTest, KeepsStrictImprovementsOnlyForTheSideToMove) {
    const struct {
        SearchResult best;
        std::int32_t child;
        std::int16_t depth;
        SearchResult expected;
    } cases[] = {
        {{-1000000, 0}, 5, 1, {5, 3}},                // odd depth maximises
        {{5, 2}, 5, 1, {5, 2}},                       // a tie keeps the earlier column
        {{5, 2}, 4, 3, {5, 2}},                       // worse at odd depth
        {{-1000000, 0}, -1000000, 1, {-1000000, 0}},  // equal to the start value: no column
        {{1000000, 0}, 5, 2, {5, 3}},                 // even depth minimises
        {{5, 2}, 6, 2, {5, 2}},                       // worse at even depth
        {{5, 2}, 5, 4, {5, 2}},
    };
    for (const auto& c : cases) {
        SearchResult best = c.best;
        // The child carries column 7 and the call passes 3, so an expected column of 3 shows that
        // the argument is stored and not the child's own column.
        UpdateBest(best, SearchResult{c.child, 7}, c.depth, 3);
        EXPECT_EQ(best.score, c.expected.score);
        EXPECT_EQ(best.column, c.expected.column);
    }
}

}  // namespace
}  // namespace engine
