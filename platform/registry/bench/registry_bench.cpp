// Figures for a store written one value at a time, as a program saving its settings does: N
// distinct values set through one open key into a store that starts empty, so the store holds N
// values at the end. The time per write shows whether N writes grow linearly or quadratically.
// Every write still reaches the disk (fsync), so the figures depend on the file system.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "file_registry.h"

namespace {

using registry::FileRegistry;
using registry::Status;

void BM_DistinctValuesWrittenOneByOne(benchmark::State& state) {
    const auto count = static_cast<std::uint32_t>(state.range(0));
    std::string pattern = (std::filesystem::temp_directory_path() / "registry-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder / "store");
        FileRegistry store({folder / "store" / "user.txt", folder / "store" / "machine.txt"});
        state.ResumeTiming();
        registry::KeyHandle key = registry::kNoKey;
        if (store.createKey(registry::Root::kCurrentUser, "Software\\Tavoliere\\Settings", key) !=
            Status::kSuccess) {
            state.SkipWithError(store.lastError().c_str());
            break;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            if (store.setValue(key, "Value" + std::to_string(i), registry::ValueType::kString,
                               registry::stringBytes("setting number " + std::to_string(i))) !=
                Status::kSuccess) {
                state.SkipWithError(store.lastError().c_str());
                break;
            }
        }
        benchmark::DoNotOptimize(store.closeKey(key));
    }
    std::filesystem::remove_all(folder);
    state.counters["writes"] = count;
    state.counters["per_write_us"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DistinctValuesWrittenOneByOne)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
