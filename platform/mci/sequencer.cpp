#include "sequencer.h"

#include <algorithm>
#include <utility>

#include "mci_service.h"

namespace mci {
namespace {

constexpr int kSustainPedalController = 64;

}  // namespace

Sequencer::Sequencer(Synthesizer& synthesizer, std::shared_ptr<const MidiSong> song, Finished finished)
    : synthesizer_(synthesizer), song_(std::move(song)), finished_(std::move(finished)) {}

Sequencer::~Sequencer() {
    if (player_ != nullptr) {
        delete_fluid_player(player_);
    }
}

void Sequencer::submit(const PlayRequest& request) {
    std::optional<PlayRequest> replaced;
    {
        const std::lock_guard lock(mutex_);
        replaced = std::exchange(submitted_, request);
    }
    if (replaced) {
        finished_(replaced->id, kNotifySuperseded);
    }
}

void Sequencer::render(float* left, float* right, int frames) {
    takeSubmitted();
    int done = 0;
    while (done < frames) {
        advance();
        int chunk = frames - done;
        if (active_) {
            // Split the block where the player starts or the play ends, so both fall on their frame.
            const std::int64_t boundary = player_ != nullptr
                                              ? active_->totalFrames
                                              : std::min(active_->leadInFrames, active_->totalFrames);
            chunk = static_cast<int>(std::min<std::int64_t>(chunk, boundary - framesPlayed_));
        }
        fluid_synth_write_float(synthesizer_.synth(), chunk, left, done, 1, right, done, 1);
        done += chunk;
        if (active_) {
            framesPlayed_ += chunk;
        }
    }
    advance();
}

void Sequencer::abort() {
    std::optional<PlayRequest> unstarted;
    {
        const std::lock_guard lock(mutex_);
        unstarted = std::exchange(submitted_, std::nullopt);
    }
    if (unstarted) {
        finished_(unstarted->id, kNotifyAborted);
    }
    if (active_) {
        finish(kNotifyAborted);
    }
    synthesizer_.silence();
}

void Sequencer::takeSubmitted() {
    std::optional<PlayRequest> next;
    {
        const std::lock_guard lock(mutex_);
        next = std::exchange(submitted_, std::nullopt);
    }
    if (!next) {
        return;
    }
    if (active_) {
        finish(kNotifySuperseded);
    }
    active_ = next;
    framesPlayed_ = 0;
}

// Starts the player once the lead-in has passed and ends the play at its last frame.
void Sequencer::advance() {
    if (!active_) {
        return;
    }
    if (framesPlayed_ >= active_->totalFrames) {
        finish(kNotifySuccessful);
        return;
    }
    if (player_ == nullptr && framesPlayed_ >= active_->leadInFrames && !startPlayer()) {
        finish(kNotifyFailure);
    }
}

bool Sequencer::startPlayer() {
    // The open selected these already; again here for a play after one that changed their program.
    // The other channels wait for the song's own program changes, so only its instruments are read.
    synthesizer_.selectDefaultPrograms(song_->channelsNeedingDefaultProgram);
    player_ = new_fluid_player(synthesizer_.synth());
    // Seek before play: a fresh player takes any position, and loads the file at its first tick.
    return player_ != nullptr &&
           fluid_player_add_mem(player_, song_->bytes.data(), song_->bytes.size()) == FLUID_OK &&
           fluid_player_seek(player_, active_->startTick) == FLUID_OK &&
           fluid_player_play(player_) == FLUID_OK;
}

void Sequencer::finish(std::uint32_t outcome) {
    stopPlayer();
    const std::uint64_t id = active_->id;
    active_.reset();
    finished_(id, outcome);
}

// Deletes the player and lets its notes go, as at the end of the file.
void Sequencer::stopPlayer() {
    if (player_ == nullptr) {
        return;
    }
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
    fluid_synth_t* synth = synthesizer_.synth();
    for (int channel = 0; channel < kMidiChannels; ++channel) {
        fluid_synth_cc(synth, channel, kSustainPedalController, 0);
        fluid_synth_all_notes_off(synth, channel);
    }
}

}  // namespace mci
