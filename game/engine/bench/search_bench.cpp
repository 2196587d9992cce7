/*
 * Times the move search at four levels on four fixed boards, and the board evaluation on one of
 * them. The global allocation operators are replaced so that a running count can be read before
 * and after the search loop and reported per search.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <variant>

#include "board_text.h"
#include "evaluation.h"
#include "search.h"

// Counts heap allocations so the figures show that a search allocates nothing.
namespace {
std::atomic<long> allocations{0};
}  // namespace

// Replaces the allocator for the whole program, so allocations by the benchmark library count too.
void* operator new(std::size_t size) {
    // Relaxed order is enough: only the total matters, and no other data is published through it.
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size)) {
        return p;
    }
    throw std::bad_alloc();
}
// Memory comes from malloc above, so both forms of delete must release it with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Expects which in 0..3; the index is not checked. std::get throws if ParseBoard rejects the text.
engine::Board Position(int which) {
    static const char* const kPositions[] = {
        "000000000000000000000000000000000000000000000000",  // empty
        "100000000000000000000000000000000000000000000000",  // red in the corner
        "121200002110000012000000100000000000000000000000",  // middle game
        "121212122121212112121212212121211200120000000000",  // nearly full
    };
    return std::get<engine::Board>(engine::ParseBoard(kPositions[which]));
}

void BM_SearchMove(benchmark::State& state) {
    const engine::Board board = Position(static_cast<int>(state.range(1)));
    const auto level = static_cast<std::int16_t>(state.range(0));
    const long allocationsBefore = allocations.load();
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
        benchmark::DoNotOptimize(engine::SearchMove(board, 1, level));
    }
    state.counters["allocs_per_search"] =
        static_cast<double>(allocations.load() - allocationsBefore) / static_cast<double>(state.iterations());
}
// Runs all 16 combinations; range(0) is the level and range(1) the position.
BENCHMARK(BM_SearchMove)
    ->ArgNames({"level", "position"})
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);

void BM_EvaluateBoard(benchmark::State& state) {
    const engine::Board board = Position(2);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
        benchmark::DoNotOptimize(engine::EvaluateBoard(board));
    }
}
BENCHMARK(BM_EvaluateBoard);

}  // namespace

BENCHMARK_MAIN();
