#include "synthesizer.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace mci {
namespace {

constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;
// Beyond every 14-bit bank number: with this offset no lookup finds an instrument in the bank.
constexpr int kUnreachableBankOffset = 1 << 14;

// Debian's General MIDI bank, then the small one as a fallback.
constexpr const char* kSoundBanks[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// The service reports its failures through its results; the library's own messages would only
// clutter the host's output.
void silenceLibraryLog() {
    for (const int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
        fluid_set_log_function(level, nullptr, nullptr);
    }
}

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

bool Synthesizer::load() {
    settings_ = new_fluid_settings();
    if (settings_ == nullptr) {
        return false;
    }
    fluid_settings_setnum(settings_, "synth.sample-rate", kSampleRate);
    fluid_settings_setint(settings_, "synth.midi-channels", kMidiChannels);
    // Samples are read when a channel selects their instrument, and dropped when no channel holds
    // it any more, instead of keeping the whole 148 MB bank.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    // The sequencer chooses each play's instruments. The player resets the synthesizer between the
    // songs of its list, which would select the piano on every channel and read its samples.
    fluid_settings_setint(settings_, "player.reset-synth", 0);
    synth_ = new_fluid_synth(settings_);
    if (synth_ == nullptr) {
        return false;
    }
    for (const char* bank : kSoundBanks) {
        if (::access(bank, R_OK) != 0) {
            continue;
        }
        soundBankId_ = fluid_synth_sfload(synth_, bank, 1);
        if (soundBankId_ != FLUID_FAILED) {
            // Loading selects the piano and the drum kit on every channel: about 18 MB of samples
            // that a song may never use.
            releasePrograms();
            return true;
        }
    }
    return false;
}

Synthesizer::~Synthesizer() {
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
}

bool Synthesizer::claim() {
    bool expected = false;
    return claimed_.compare_exchange_strong(expected, true);
}

void Synthesizer::release() { claimed_.store(false); }

void Synthesizer::selectDefaultPrograms(ChannelSet channels) {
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
    // The freed samples lie scattered in the heap, where the allocator keeps them; hand them back.
    ::malloc_trim(0);
}

void Synthesizer::silence() {
    fluid_synth_all_sounds_off(synth_, -1);
    // The reset selects the default instruments on every channel, reading about 18 MB of samples
    // (half a second here) only to drop them again; with the bank out of reach it selects none.
    fluid_synth_set_bank_offset(synth_, soundBankId_, kUnreachableBankOffset);
    fluid_synth_system_reset(synth_);
    fluid_synth_set_bank_offset(synth_, soundBankId_, 0);
    // Released voices and the reverb still ring for up to a second; render that away here, where no
    // one listens, rather than at the start of the next open.
    constexpr int kBlock = 64;
    constexpr int kMaxBlocks = 2 * kSampleRate / kBlock;
    constexpr float kQuiet = 1e-6F;
    std::array<float, kBlock> left{};
    std::array<float, kBlock> right{};
    for (int block = 0; block < kMaxBlocks; ++block) {
        fluid_synth_write_float(synth_, kBlock, left.data(), 0, 1, right.data(), 0, 1);
        const auto loud = [](float sample) { return std::abs(sample) > kQuiet; };
        if (fluid_synth_get_active_voice_count(synth_) == 0 && std::none_of(left.begin(), left.end(), loud) &&
            std::none_of(right.begin(), right.end(), loud)) {
            break;
        }
    }
    // The freed samples of the song's instruments still sit in the heap.
    releasePrograms();
}

}  // namespace mci
