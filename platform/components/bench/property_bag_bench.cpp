// Figures for reading the settings text a host hands to sonarello_create: texts of the shortest
// lines with distinct keys (the most entries a text of its size can hold), in sizes up to the
// largest a settings text may have, so that the time per byte shows whether reading is linear,
// and a text far past that size. Peak memory is the process's: for a clean figure run one case
// per process, read once (--benchmark_filter='BM_SettingsText/1048576$' --benchmark_min_time=0).
#include <benchmark/benchmark.h>
#include <components/property_bag.h>
#include <sys/resource.h>

#include <QByteArray>

#include "settings_text.h"

namespace {

using components::PropertyBag;

double peakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void read(benchmark::State& state, const QByteArray& text, bool accepted) {
    const double before = peakMegabytes();
    for ([[maybe_unused]] auto _ : state) {
        const PropertyBag::ParseResult parsed = PropertyBag::fromUtf8(text);
        if (parsed.bag.has_value() != accepted) {
            state.SkipWithError(qPrintable(parsed.error));
        }
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
    state.counters["text_KB"] = static_cast<double>(text.size()) / 1024.0;
    state.counters["peak_before_MB"] = before;
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_SettingsText(benchmark::State& state) {
    qsizetype lines = 0;
    const QByteArray text = components::testing::settingsWithDistinctKeys(state.range(0), lines);
    state.counters["lines"] = static_cast<double>(lines);
    read(state, text, true);
}
BENCHMARK(BM_SettingsText)
    ->RangeMultiplier(4)
    ->Range(16 << 10, PropertyBag::kMaxTextBytes)
    ->Unit(benchmark::kMillisecond);

// 64 MiB, refused before it is decoded.
void BM_SettingsTextPastTheLimit(benchmark::State& state) {
    read(state, QByteArray(64 * PropertyBag::kMaxTextBytes, '\n'), false);
}
BENCHMARK(BM_SettingsTextPastTheLimit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
