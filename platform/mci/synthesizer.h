#pragma once

#include <fluidsynth.h>

#include <atomic>
#include <memory>
#include <string>

#include "mci_errors.h"
#include "midi_file.h"

namespace mci {

// The process's one software synthesizer over the General MIDI sound bank. An open song has only its
// own instruments loaded, all their samples in memory, so that playing never reads the bank. Only one
// open sequencer drives it at a time; claim() and release() say which.
class Synthesizer {
  public:
    static constexpr int kSampleRate = 44100;

    // The shared synthesizer, created on first success; null when the synthesizer library fails (a
    // later call tries again).
    [[nodiscard]] static std::shared_ptr<Synthesizer> shared();

    // A synthesizer of its own, set up as the shared one, for work beside it (a render to a file);
    // null when the synthesizer library fails.
    [[nodiscard]] static std::unique_ptr<Synthesizer> standalone();

    // New settings as the shared synthesizer has them; the caller deletes them.
    [[nodiscard]] static fluid_settings_t* newSettings();

    ~Synthesizer();
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    // Null after an open that could not make the synthesizer its song needs.
    [[nodiscard]] fluid_synth_t* synth() const { return synth_; }

    // True when the caller now owns the synthesizer; false when another sequencer does.
    [[nodiscard]] bool claim();
    void release();

    // Loads every instrument that `song` can select, with the samples its notes reach, from the first
    // bank of soundFontCandidates() that reads, replacing those of the song before, into a synthesizer
    // of the polyphony the song needs (synth() may change). Not while rendering. Error::NoSoundBank
    // when none can be loaded (see buildSoundFontFor and loadSoundFont).
    [[nodiscard]] Error loadInstrumentsFor(const MidiSong& song);
    // The most voices that sound at once: as many as the loaded song needs.
    [[nodiscard]] int polyphony() const { return polyphony_; }
    // The bank the loaded instruments come from; empty when none are loaded.
    [[nodiscard]] const std::string& soundBankPath() const { return soundBankPath_; }

    // Gives each channel in `channels` the General MIDI default instrument (the piano, the standard
    // drum kit on channel 10) unless it already holds it; leaves the other channels as they are. Any
    // thread: the library serialises calls to the synthesizer.
    void selectDefaultPrograms(ChannelSet channels);

    // Stops every sound, resets every channel, leaves no instrument selected and unloads the song's
    // instruments, so the next owner starts silent and no samples stay in memory. Call only while
    // nothing renders.
    void silence();

  private:
    Synthesizer() = default;
    bool load();
    // Makes a synthesizer of `polyphony` voices; none when that fails.
    bool create(int polyphony);
    void destroy();
    void releasePrograms();
    void unloadInstruments();

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int polyphony_ = 0;
    int soundBankId_ = FLUID_FAILED;  // the open song's instruments
    std::string soundBankPath_;
    std::atomic<bool> claimed_{false};
};

}  // namespace mci
