#pragma once

#include <fluidsynth.h>

#include <atomic>
#include <memory>

#include "midi_file.h"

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

    // Gives each channel in `channels` the General MIDI default instrument (the piano, the standard
    // drum kit on channel 10) unless it already holds it; leaves the other channels as they are. May
    // read samples from disk. Any thread: the library serialises calls to the synthesizer.
    void selectDefaultPrograms(ChannelSet channels);

    // Stops every sound, resets every channel and leaves no instrument selected, so the next owner
    // starts silent and the sound bank holds no samples. Call only while nothing renders.
    void silence();

  private:
    Synthesizer() = default;
    bool load();
    void releasePrograms();

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int soundBankId_ = FLUID_FAILED;
    std::atomic<bool> claimed_{false};
};

}  // namespace mci
