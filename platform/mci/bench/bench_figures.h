#pragma once

// What the benchmarks of the MIDI service measure of their own process.

#include <benchmark/benchmark.h>

#include <cstdint>

namespace mci::bench {

// Marks the benchmark failed when a command's result is not 0, with the error's text.
void failIfNot(benchmark::State& state, std::uint32_t result, const char* what);

// The process's resident memory now, and its peak so far, in MiB.
[[nodiscard]] double residentMegabytes();
[[nodiscard]] double peakMegabytes();
// Hands freed heap memory back and starts the peak again from what is resident now, so that the
// next peak is that of what follows.
void restartPeak();

// The processor time the process has taken so far, over all its threads, in seconds.
[[nodiscard]] double processorSeconds();

}  // namespace mci::bench
