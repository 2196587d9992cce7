#include <fluidsynth.h>

#include <cstddef>
#include <latch>
#include <system_error>
#include <thread>
#include <vector>

#include "audio_output.h"

namespace mci {
namespace {

// A control (pause, resume, seek, volume) waits for the next period, then behind what the sound
// server holds; users ask for 30 ms. Each period also costs a round trip to the server: at 64 frames
// that alone took about a third of a core here, and 64 and 128 frames drop out on a loaded 2-core
// machine. Measured with bench/output_period_figures.py (PulseAudio 16, a null sink): at 2048
// frames the server held up to 46 ms more, 93 ms in all, at 2 % of a core; at 512 it holds up to
// 11 ms, 23 ms in all, at 3 to 6 %, with no dropout idle or loaded (256: 1 or 2 in 4 s loaded).
// Through PulseAudio the server held under a period whatever the count, which ALSA's driver uses.
constexpr int kPeriodFrames = 512;
constexpr int kPeriods = 2;
// From the end of a render to the speaker: the block itself and what the server holds.
constexpr int kLatencyFrames = kPeriodFrames * kPeriods;

// The PulseAudio driver runs two threads, libpulse's main loop and the library's render thread;
// ALSA's runs one.
constexpr std::ptrdiff_t kDriverThreads = 2;

// Where a process may start no more threads (a thread limit, a pids cgroup), the drivers fail
// badly: libpulse waits for ever for a main loop that never started, and FluidSynth 2.3.1's
// PulseAudio driver frees its buffers twice when its own thread cannot start. So the open first
// checks that the driver's threads can run at once, and fails cleanly when they cannot; a thread
// that another part of the process starts in between can still take the last place.
bool driverThreadsCanStart() {
    std::latch allStarted(kDriverThreads);
    std::vector<std::thread> threads;
    bool started = true;
    for (std::ptrdiff_t i = 0; i < kDriverThreads && started; ++i) {
        try {
            threads.emplace_back([&allStarted] { allStarted.arrive_and_wait(); });
        } catch (const std::system_error&) {
            started = false;
            allStarted.count_down(kDriverThreads - i);
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return started;
}

class FluidAudioStream final : public AudioStream {
  public:
    explicit FluidAudioStream(RenderFunction render) : render_(std::move(render)) {}
    ~FluidAudioStream() override {
        delete_fluid_audio_driver(driver_);  // joins the driver's thread
        delete_fluid_settings(settings_);
    }
    FluidAudioStream(const FluidAudioStream&) = delete;
    FluidAudioStream& operator=(const FluidAudioStream&) = delete;

    bool open(int sampleRate) {
        if (!driverThreadsCanStart()) {
            return false;
        }
        for (const char* driverName : {"pulseaudio", "alsa"}) {
            delete_fluid_settings(settings_);
            settings_ = new_fluid_settings();
            if (settings_ == nullptr ||
                fluid_settings_setstr(settings_, "audio.driver", driverName) != FLUID_OK) {
                continue;
            }
            fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
            fluid_settings_setint(settings_, "audio.period-size", kPeriodFrames);
            fluid_settings_setint(settings_, "audio.periods", kPeriods);
            driver_ = new_fluid_audio_driver2(settings_, &FluidAudioStream::fill, this);
            if (driver_ != nullptr) {
                return true;
            }
        }
        return false;
    }

  private:
    static int fill(void* data, int len, int, float*[], int nout, float* out[]) {
        if (nout < 2) {
            return FLUID_FAILED;
        }
        static_cast<FluidAudioStream*>(data)->render_(out[0], out[1], len);
        return FLUID_OK;
    }

    RenderFunction render_;
    fluid_settings_t* settings_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
};

class FluidAudioOutput final : public AudioOutput {
  public:
    std::unique_ptr<AudioStream> start(int sampleRate, RenderFunction render) override {
        auto stream = std::make_unique<FluidAudioStream>(std::move(render));
        if (!stream->open(sampleRate)) {
            return nullptr;
        }
        return stream;
    }
    [[nodiscard]] int latencyFrames() const override { return kLatencyFrames; }
};

}  // namespace

AudioOutput& systemAudioOutput() {
    static FluidAudioOutput output;
    return output;
}

}  // namespace mci
