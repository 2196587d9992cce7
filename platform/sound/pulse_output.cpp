#include <pulse/simple.h>

#include <chrono>
#include <cstdint>

#include "runtime_library.h"
#include "sound_output.h"

namespace sound {
namespace {

using std::chrono::milliseconds;

// What the server holds ahead of what plays: a cue cut off stops within about this long.
constexpr milliseconds kLatency{60};
// How much the server asks for at a time, and how much it waits for before it starts playing.
constexpr milliseconds kRequest{20};

#define SOUND_PULSE_FUNCTIONS(X) \
    X(pa_simple_new)             \
    X(pa_simple_free)            \
    X(pa_simple_write)           \
    X(pa_simple_drain)           \
    X(pa_simple_flush)

struct PulseSimple {
    SOUND_PULSE_FUNCTIONS(SOUND_FUNCTION_MEMBER)

    bool findIn(const RuntimeLibrary& library) { return true SOUND_PULSE_FUNCTIONS(SOUND_FIND_FUNCTION); }
};

std::uint32_t Bytes(const WaveFormat& format, milliseconds length) {
    return static_cast<std::uint32_t>(format.rate * length.count() / 1000 * format.frameBytes());
}

// A playback stream in the file's own format: the server converts it. Null when no server answers.
pa_simple* Connect(const PulseSimple& pulse, const WaveFormat& format) {
    pa_sample_spec sampleFormat{};
    sampleFormat.format = format.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    sampleFormat.rate = format.rate;
    sampleFormat.channels = static_cast<std::uint8_t>(format.channels);
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = Bytes(format, kLatency);
    buffer.prebuf = Bytes(format, kRequest);
    buffer.minreq = Bytes(format, kRequest);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    return pulse.pa_simple_new(nullptr, nullptr, PA_STREAM_PLAYBACK, nullptr, "Sound cue", &sampleFormat,
                               nullptr, &buffer, &error);
}

class PulseOutput final : public SoundOutput {
  public:
    PulseOutput(const PulseSimple& pulse, pa_simple* stream, const WaveFormat& format)
        : pulse_(pulse), stream_(stream), format_(format) {}
    ~PulseOutput() override { disconnect(); }
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    bool use(const WaveFormat& format) override {
        if (stream_ != nullptr && format == format_) {
            return true;
        }
        disconnect();
        stream_ = Connect(pulse_, format);
        format_ = format;
        return stream_ != nullptr;
    }

    bool write(const char* samples, std::size_t frames) override {
        int error = 0;
        return stream_ != nullptr &&
               pulse_.pa_simple_write(stream_, samples, frames * format_.frameBytes(), &error) == 0;
    }

    void drain() override {
        int error = 0;
        if (stream_ != nullptr) {
            pulse_.pa_simple_drain(stream_, &error);
        }
    }

    void discard() override {
        int error = 0;
        if (stream_ != nullptr) {
            pulse_.pa_simple_flush(stream_, &error);
        }
    }

  private:
    void disconnect() {
        if (stream_ != nullptr) {
            pulse_.pa_simple_free(stream_);
            stream_ = nullptr;
        }
    }

    const PulseSimple& pulse_;
    pa_simple* stream_;
    WaveFormat format_;
};

}  // namespace

std::unique_ptr<SoundOutput> OpenPulseOutput(const WaveFormat& format) {
    // At the first cue rather than at start: the client libraries cost start-up time and memory.
    const auto* pulse = LoadFunctions<PulseSimple>("libpulse-simple.so.0");
    if (pulse == nullptr) {
        return nullptr;
    }
    pa_simple* stream = Connect(*pulse, format);
    if (stream == nullptr) {
        return nullptr;
    }
    return std::make_unique<PulseOutput>(*pulse, stream, format);
}

}  // namespace sound
