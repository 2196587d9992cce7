#include "bench_figures.h"

#include <malloc.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "mci_errors.h"

namespace mci::bench {
namespace {

// A memory figure of this process from /proc/self/status ("VmRSS:", "VmHWM:"), in MiB.
double statusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

}  // namespace

void failIfNot(benchmark::State& state, std::uint32_t result, const char* what) {
    if (result != 0) {
        state.SkipWithError((std::string(what) + ": " + std::string(errorText(result))).c_str());
    }
}

double residentMegabytes() { return statusMegabytes("VmRSS:"); }

double peakMegabytes() { return statusMegabytes("VmHWM:"); }

void restartPeak() {
    ::malloc_trim(0);
    // Writing 5 to clear_refs resets the peak resident memory (Linux 4.0 and later).
    std::ofstream("/proc/self/clear_refs") << "5";
}

double processorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace mci::bench
