#include "synthesizer.h"

#include <malloc.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "general_midi.h"
#include "sound_font.h"
#include "sound_font_choice.h"
#include "sound_font_loader.h"
#include "voice_bound.h"

namespace mci {
namespace {

// Beyond every 14-bit bank number: with this offset no lookup finds an instrument in the bank.
constexpr int kUnreachableBankOffset = 1 << 14;

// The service reports its failures through its results; the library's own messages would only
// clutter the host's output.
void silenceLibraryLog() {
    for (const int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
        fluid_set_log_function(level, nullptr, nullptr);
    }
}

int polyphonyFor(const MidiSong& song, const std::vector<std::uint8_t>& soundFont) {
    const SoundFontReadResult read = readSoundFont(soundFont);
    return read.font ? polyphonyFor(song, *read.font) : kMaxPolyphony;
}

// FluidSynth loads a bank's samples in an OpenMP parallel region that asks for no team size, so
// the runtime starts one thread per core and keeps them idle for the life of the calling thread;
// and where a thread cannot start, libgomp ends the process. With a team of one on this thread no
// thread starts at all. The host's own setting comes back afterwards.
class OneThreadTeams {
  public:
    OneThreadTeams() : hostThreads_(omp_get_max_threads()) { omp_set_num_threads(1); }
    ~OneThreadTeams() { omp_set_num_threads(hostThreads_); }
    OneThreadTeams(const OneThreadTeams&) = delete;
    OneThreadTeams& operator=(const OneThreadTeams&) = delete;

  private:
    int hostThreads_;
};

}  // namespace

std::shared_ptr<Synthesizer> Synthesizer::shared() {
    static std::mutex mutex;
    static std::shared_ptr<Synthesizer> instance;
    const std::lock_guard lock(mutex);
    if (!instance) {
        silenceLibraryLog();
        std::shared_ptr<Synthesizer> created(new Synthesizer());
        if (created->load()) {
            instance = std::move(created);
        }
    }
    return instance;
}

std::unique_ptr<Synthesizer> Synthesizer::standalone() {
    silenceLibraryLog();
    std::unique_ptr<Synthesizer> created(new Synthesizer());
    return created->load() ? std::move(created) : nullptr;
}

fluid_settings_t* Synthesizer::newSettings() {
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) {
        return nullptr;
    }
    fluid_settings_setnum(settings, "synth.sample-rate", kSampleRate);
    fluid_settings_setint(settings, "synth.midi-channels", kMidiChannels);
    // Each open loads only the song's instruments, with all their samples: loading samples at a
    // program change would read the bank in the audio thread.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 0);
    // The song's instruments are chosen by these bank rules: controller 0 alone selects the bank,
    // and channel 10 plays drums.
    fluid_settings_setstr(settings, "synth.midi-bank-select", "gs");
    // The sequencer chooses each play's instruments. The player resets the synthesizer between the
    // songs of its list, which would select the piano on every channel.
    fluid_settings_setint(settings, "player.reset-synth", 0);
    // Each core past the first is a mixer thread of the synthesizer's own, kept while it lives; the
    // render's OpenMP region asks for a team of one whatever this says.
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    return settings;
}

bool Synthesizer::load() { return create(kPolyphonyStep); }

bool Synthesizer::create(int polyphony) {
    settings_ = newSettings();
    if (settings_ == nullptr) {
        return false;
    }
    fluid_settings_setint(settings_, "synth.polyphony", polyphony);
    synth_ = new_fluid_synth(settings_);
    if (synth_ == nullptr) {
        destroy();
        return false;
    }
    addMemorySoundFontLoader(synth_, settings_);
    polyphony_ = polyphony;
    return true;
}

void Synthesizer::destroy() {
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
    synth_ = nullptr;
    settings_ = nullptr;
    polyphony_ = 0;
}

Synthesizer::~Synthesizer() { destroy(); }

Error Synthesizer::loadInstrumentsFor(const MidiSong& song) {
    unloadInstruments();
    const OneThreadTeams oneThreadTeams;
    const SoundFontLoad load =
        loadSoundFontFor(soundFontCandidates(), song.sounds, [this, &song](const SoundFontPart& part) {
            // Each voice costs memory, and its events a share of a queue that only a new synthesizer
            // sizes anew (raising the polyphony later adds voices but not room for their events): the
            // song gets a synthesizer of the voices it can sound. When none can be made the open fails;
            // the next tries again.
            if (const int polyphony = polyphonyFor(song, part.bytes); polyphony != polyphony_) {
                // The one before goes first, so that the new one takes its memory.
                destroy();
                static_cast<void>(create(polyphony));
            }
            return synth_;
        });
    soundBankId_ = load.id;
    soundBankPath_ = load.path;
    // The synthesizer copied the samples; the parts, freed now, would stay in the heap.
    ::malloc_trim(0);
    return load.error;
}

void Synthesizer::unloadInstruments() {
    if (soundBankId_ == FLUID_FAILED) {
        return;
    }
    releasePrograms();
    fluid_synth_sfunload(synth_, soundBankId_, 0);
    soundBankId_ = FLUID_FAILED;
    soundBankPath_.clear();
    // The freed samples lie in the heap, where the allocator keeps them; hand them back.
    ::malloc_trim(0);
}

bool Synthesizer::claim() {
    bool expected = false;
    return claimed_.compare_exchange_strong(expected, true);
}

void Synthesizer::release() { claimed_.store(false); }

void Synthesizer::selectDefaultPrograms(ChannelSet channels) {
    if (soundBankId_ == FLUID_FAILED) {
        return;
    }
    for (int channel = 0; channel < kMidiChannels; ++channel) {
        if (!channels[static_cast<std::size_t>(channel)]) {
            continue;
        }
        const int bank = channel == kDrumChannel ? kDrumBank : 0;
        // Selecting the instrument again would drop its samples and read them anew.
        fluid_preset_t* current = fluid_synth_get_channel_preset(synth_, channel);
        if (current == nullptr || fluid_preset_get_banknum(current) != bank ||
            fluid_preset_get_num(current) != 0) {
            fluid_synth_program_select(synth_, channel, soundBankId_, bank, 0);
        }
    }
}

void Synthesizer::releasePrograms() {
    for (int channel = 0; channel < kMidiChannels; ++channel) {
        fluid_synth_unset_program(synth_, channel);
    }
}

void Synthesizer::silence() {
    if (synth_ == nullptr) {
        return;  // a new one could not be made
    }
    constexpr int kBlock = 64;
    std::array<float, kBlock> left{};
    std::array<float, kBlock> right{};
    fluid_synth_all_sounds_off(synth_, -1);
    // The library ends the stopped voices at the next block. A reset before that would leave some of
    // them counted as playing for good, holding their samples: the bank could never be freed, and
    // each open would keep another copy of its samples.
    fluid_synth_write_float(synth_, kBlock, left.data(), 0, 1, right.data(), 0, 1);
    // The reset would select the default instruments on every channel; with the bank out of reach
    // it selects none.
    if (soundBankId_ != FLUID_FAILED) {
        fluid_synth_set_bank_offset(synth_, soundBankId_, kUnreachableBankOffset);
    }
    fluid_synth_system_reset(synth_);
    if (soundBankId_ != FLUID_FAILED) {
        fluid_synth_set_bank_offset(synth_, soundBankId_, 0);
    }
    // The reverb still rings for up to a second; render that away here, where no one listens, rather
    // than at the start of the next open.
    constexpr int kMaxBlocks = 2 * kSampleRate / kBlock;
    constexpr float kReverbGone = 1e-6F;
    for (int block = 0; block < kMaxBlocks; ++block) {
        fluid_synth_write_float(synth_, kBlock, left.data(), 0, 1, right.data(), 0, 1);
        const auto loud = [](float sample) { return std::abs(sample) > kReverbGone; };
        if (fluid_synth_get_active_voice_count(synth_) == 0 && std::none_of(left.begin(), left.end(), loud) &&
            std::none_of(right.begin(), right.end(), loud)) {
            break;
        }
    }
    releasePrograms();
    unloadInstruments();
}

}  // namespace mci
