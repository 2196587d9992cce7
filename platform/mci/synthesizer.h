#pragma once

#include <atomic>
#include <fluidsynth.h>
#include <memory>

namespace mci {

// The process's one software synthesizer with the General MIDI sound bank loaded. Only one open
// sequencer drives it at a time; claim() and release() say which.
class Synthesizer {
public:
    static constexpr int kSampleRate = 44100;

    // The shared synthesizer, created with its sound bank on first success; null while no sound bank
    // can be loaded (a later call tries again).
    [[nodiscard]] static std::shared_ptr<Synthesizer> shared();

    ~Synthesizer();
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    [[nodiscard]] fluid_synth_t* synth() const { return synth_; }

    // True when the caller now owns the synthesizer; false when another sequencer does.
    [[nodiscard]] bool claim();
    void release();

    // Stops every sound and resets every channel, so the next owner starts silent. Call only while
    // nothing renders.
    void silence();

private:
    Synthesizer() = default;
    bool load();

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    std::atomic<bool> claimed_{false};
};

}  // namespace mci
