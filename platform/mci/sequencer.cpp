#include "sequencer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "mci_service.h"

namespace mci {
namespace {

constexpr int kSustainPedalController = 64;
constexpr int kNoteOn = 0x90;
// Positions are whole frames at the written tempo; other tempos step by fractions of one.
constexpr double kFrameTolerance = 1e-6;
// A ring-out ends once no voice sounds and the reverb has died below this.
constexpr float kQuiet = 1e-5F;
// A volume change followed by another before any render only sets where the next starts: the output
// gets there at once, but ramped so that no step clicks.
constexpr std::int64_t kLeadInFrames = Synthesizer::kSampleRate / 1000;

}  // namespace

Sequencer::Sequencer(Synthesizer& synthesizer, std::shared_ptr<const MidiSong> song, Finished finished,
                     TextReached textReached, int latencyFrames)
    : synthesizer_(synthesizer),
      song_(std::move(song)),
      finished_(std::move(finished)),
      textReached_(std::move(textReached)),
      latencyFrames_(latencyFrames) {}

Sequencer::~Sequencer() {
    if (player_ != nullptr) {
        delete_fluid_player(player_);
    }
}

void Sequencer::submit(const PlayRequest& request) {
    std::optional<PlayRequest> replaced;
    {
        const std::lock_guard lock(mutex_);
        replaced = std::exchange(controls_.submitted, request);
        controls_.seek.reset();
        controls_.paused = false;
        controls_.position = request.from;
    }
    if (replaced) {
        finished_(replaced->id, kNotifySuperseded);
    }
}

void Sequencer::setPaused(bool paused) {
    const std::lock_guard lock(mutex_);
    if (controls_.submitted || controls_.activeRange) {
        controls_.paused = paused;
    }
}

std::optional<std::pair<double, double>> Sequencer::playRange() const {
    const std::lock_guard lock(mutex_);
    if (controls_.submitted) {
        return std::pair{controls_.submitted->from, controls_.submitted->to};
    }
    return controls_.activeRange;
}

void Sequencer::seek(double milliseconds) {
    const std::lock_guard lock(mutex_);
    controls_.seek = milliseconds;
    controls_.position = milliseconds;
}

void Sequencer::setVolume(double gain, std::int64_t rampFrames) {
    const std::lock_guard lock(mutex_);
    std::optional<Ramp> leadIn;
    if (controls_.volume) {
        const Ramp& before = controls_.volume->ramp;
        leadIn = Ramp{before.gain, std::min(before.frames, kLeadInFrames)};
    }
    controls_.volume = VolumeChange{{gain, rampFrames}, leadIn};
}

void Sequencer::setTempo(double factor) {
    const std::lock_guard lock(mutex_);
    controls_.tempo = factor;
}

PlayMode Sequencer::mode() const {
    const std::lock_guard lock(mutex_);
    if (!controls_.submitted && !controls_.activeRange) {
        return PlayMode::Stopped;
    }
    return controls_.paused ? PlayMode::Paused : PlayMode::Playing;
}

double Sequencer::position() const {
    const std::lock_guard lock(mutex_);
    return controls_.position;
}

void Sequencer::ringOut(std::int64_t frames, std::function<void()> done) {
    const std::lock_guard lock(mutex_);
    controls_.ringOut = frames;
    controls_.ringOutDone = std::move(done);
}

Sequencer::Controls Sequencer::takeControls() {
    const std::lock_guard lock(mutex_);
    Controls taken;
    taken.submitted = std::exchange(controls_.submitted, std::nullopt);
    taken.seek = std::exchange(controls_.seek, std::nullopt);
    taken.volume = std::exchange(controls_.volume, std::nullopt);
    taken.ringOut = std::exchange(controls_.ringOut, std::nullopt);
    taken.ringOutDone = std::exchange(controls_.ringOutDone, nullptr);
    taken.tempo = controls_.tempo;
    taken.paused = controls_.paused;
    // The play taken is running from here on, for whoever asks meanwhile.
    if (taken.submitted) {
        controls_.activeRange = std::pair{taken.submitted->from, taken.submitted->to};
    }
    return taken;
}

void Sequencer::publish() {
    if (active_) {
        heard_ = milliseconds(elapsed_);
    }
    const std::lock_guard lock(mutex_);
    controls_.activeRange = active_ ? std::optional(std::pair{active_->from, active_->to}) : std::nullopt;
    if (!controls_.submitted && !controls_.seek) {
        controls_.position = heard_;
    }
    if (!active_ && !controls_.submitted) {
        controls_.paused = false;
    }
}

void Sequencer::render(float* left, float* right, int frames) {
    Controls taken = takeControls();
    if (taken.submitted) {
        start(*taken.submitted);
    }
    if (taken.seek && active_) {
        stopPlayer();
        fluid_synth_all_sounds_off(synthesizer_.synth(), -1);
        elapsed_ = elapsedFramesAt(*taken.seek);
        cueAt(*taken.seek);
    }
    if (taken.volume) {
        nextRamp_.reset();
        if (taken.volume->leadIn) {
            rampTo(*taken.volume->leadIn);
            if (gain_ != targetGain_) {
                nextRamp_ = taken.volume->ramp;
            }
        }
        if (!nextRamp_) {
            rampTo(taken.volume->ramp);
        }
    }
    if (taken.tempo != tempo_) {
        tempo_ = taken.tempo;
        if (player_ != nullptr) {
            fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
        }
    }
    if (taken.ringOut) {
        ringOutLeft_ = taken.ringOut;
        ringOutDone_ = std::move(taken.ringOutDone);
    }
    advance();
    // A paused play keeps the synthesizer's time, and so its voices, where they are.
    if (ringOutOver_ || (taken.paused && active_)) {
        std::fill(left, left + frames, 0.0F);
        std::fill(right, right + frames, 0.0F);
        rendered_ += frames;
        tellHeard();
        publish();
        return;
    }
    int done = 0;
    while (done < frames) {
        advance();
        const int chunk = framesToNextBoundary(frames - done);
        fluid_synth_write_float(synthesizer_.synth(), chunk, left, done, 1, right, done, 1);
        done += chunk;
        rendered_ += chunk;
        if (active_) {
            elapsed_ += chunk * tempo_;
            reportTexts(milliseconds(elapsed_), false);
        }
    }
    advance();
    applyVolume(left, right, frames);
    ringOutStep(left, right, frames);
    tellHeard();
    publish();
}

// What the output has sounded by now: all but its latency of what was rendered.
void Sequencer::tellHeard() {
    while (!held_.empty() && held_.front().frame <= rendered_ - latencyFrames_) {
        const Held held = std::move(held_.front());
        held_.pop_front();
        if (held.text) {
            textReached_(held.playId, *held.text);
        } else {
            finished_(held.playId, held.outcome);
        }
    }
}

void Sequencer::abort() {
    std::optional<PlayRequest> unstarted;
    {
        const std::lock_guard lock(mutex_);
        unstarted = std::exchange(controls_.submitted, std::nullopt);
    }
    if (active_) {
        finish(kNotifyAborted);
    }
    for (const Held& held : held_) {
        if (!held.text) {
            finished_(held.playId, held.outcome);
        }
    }
    held_.clear();
    if (unstarted) {
        finished_(unstarted->id, kNotifyAborted);
    }
    synthesizer_.silence();
}

void Sequencer::start(const PlayRequest& request) {
    if (active_) {
        finish(kNotifySuperseded);
    }
    active_ = request;
    elapsed_ = 0;
    loopsDone_ = 0;
    cueAt(request.from);
}

// Events sit on whole ticks: the player starts at the first tick not before `milliseconds`, after
// the silence between that position and the tick.
void Sequencer::cueAt(double milliseconds) {
    const MidiSong& song = *song_;
    const auto& texts = song.texts;
    nextText_ = static_cast<std::size_t>(
        std::lower_bound(texts.begin(), texts.end(), milliseconds,
                         [](const SongText& text, double at) { return text.milliseconds < at; }) -
        texts.begin());
    beforeLoopEnd_ = active_->loop && milliseconds < active_->loop->end;
    const double stopAt = loopSeamAhead() ? active_->loop->end : active_->to;
    stopTick_ = static_cast<int>(std::ceil(song.tempo.tickAt(stopAt) - 1e-6));
    const double tick = std::ceil(song.tempo.tickAt(milliseconds) - 1e-6);
    if (tick >= song.lengthTicks) {
        playerStart_.reset();  // nothing left to sound
        return;
    }
    cuedTick_ = static_cast<int>(tick);
    playerStart_ = elapsedFramesAt(song.tempo.millisecondsAt(tick));
}

bool Sequencer::loopSeamAhead() const {
    return active_->loop && beforeLoopEnd_ &&
           (active_->loop->count == 0 || loopsDone_ + 1 < active_->loop->count);
}

// Goes back to the loop's start at its end, ends the play at its last frame, and starts the player
// once the lead-in has passed.
void Sequencer::advance() {
    if (!active_) {
        return;
    }
    if (loopSeamAhead() && elapsed_ >= elapsedFramesAt(active_->loop->end) - kFrameTolerance) {
        reportTexts(active_->loop->end, true);
        ++loopsDone_;
        stopPlayer();
        elapsed_ = elapsedFramesAt(active_->loop->start);
        cueAt(active_->loop->start);
    }
    if (elapsed_ >= elapsedFramesAt(active_->to) - kFrameTolerance) {
        finish(kNotifySuccessful);
        return;
    }
    if (player_ == nullptr && playerStart_ && elapsed_ >= *playerStart_ - kFrameTolerance && !startPlayer()) {
        finish(kNotifyFailure);
    }
}

// Splits the block where the player starts, the loop turns or the play ends, so each falls on its
// frame.
int Sequencer::framesToNextBoundary(int frames) const {
    if (!active_) {
        return frames;
    }
    double boundary = elapsedFramesAt(active_->to);
    if (loopSeamAhead()) {
        boundary = std::min(boundary, elapsedFramesAt(active_->loop->end));
    }
    if (player_ == nullptr && playerStart_) {
        boundary = std::min(boundary, *playerStart_);
    }
    const double needed = std::ceil((boundary - elapsed_) / tempo_ - kFrameTolerance);
    return static_cast<int>(std::clamp(needed, 1.0, static_cast<double>(frames)));
}

void Sequencer::reportTexts(double upToMilliseconds, bool inclusive) {
    const auto& texts = song_->texts;
    while (nextText_ < texts.size() && (texts[nextText_].milliseconds < upToMilliseconds ||
                                        (inclusive && texts[nextText_].milliseconds <= upToMilliseconds))) {
        held_.push_back({rendered_, active_->id, texts[nextText_]});
        ++nextText_;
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
           fluid_player_set_playback_callback(player_, forwardEvent, this) == FLUID_OK &&
           fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_) == FLUID_OK &&
           fluid_player_seek(player_, cuedTick_) == FLUID_OK && fluid_player_play(player_) == FLUID_OK;
}

// The player sends the events of a tick up to half a tick early: a note at the loop's end or the
// play's would sound before the turn or ring after the end.
int Sequencer::forwardEvent(void* data, fluid_midi_event_t* event) {
    auto* sequencer = static_cast<Sequencer*>(data);
    if (fluid_midi_event_get_type(event) == kNoteOn && fluid_midi_event_get_velocity(event) > 0 &&
        fluid_player_get_current_tick(sequencer->player_) >= sequencer->stopTick_) {
        return FLUID_OK;
    }
    return fluid_synth_handle_midi_event(sequencer->synthesizer_.synth(), event);
}

void Sequencer::finish(std::uint32_t outcome) {
    stopPlayer();
    heard_ = milliseconds(elapsed_);
    const std::uint64_t id = active_->id;
    active_.reset();
    held_.push_back({rendered_, id, std::nullopt, outcome});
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

void Sequencer::rampTo(const Ramp& ramp) {
    targetGain_ = ramp.gain;
    gainStep_ = ramp.frames > 0 ? (targetGain_ - gain_) / static_cast<double>(ramp.frames) : 0;
    if (ramp.frames <= 0) {
        gain_ = targetGain_;
    }
}

void Sequencer::applyVolume(float* left, float* right, int frames) {
    if (gain_ == 1 && targetGain_ == 1 && !nextRamp_) {
        return;
    }
    for (int i = 0; i < frames; ++i) {
        if (gain_ == targetGain_ && nextRamp_) {
            rampTo(*std::exchange(nextRamp_, std::nullopt));
        }
        if (gain_ != targetGain_) {
            gain_ += gainStep_;
            if ((gainStep_ >= 0 && gain_ > targetGain_) || (gainStep_ <= 0 && gain_ < targetGain_)) {
                gain_ = targetGain_;
            }
        }
        left[i] = static_cast<float>(left[i] * gain_);
        right[i] = static_cast<float>(right[i] * gain_);
    }
}

// Counts down a ring-out; once it is over (or silent) the block fades to nothing and the output
// stays silent.
void Sequencer::ringOutStep(float* left, float* right, int frames) {
    if (!ringOutLeft_ || ringOutOver_) {
        return;
    }
    *ringOutLeft_ -= frames;
    const auto loud = [](float sample) { return std::abs(sample) > kQuiet; };
    const bool quiet = fluid_synth_get_active_voice_count(synthesizer_.synth()) == 0 &&
                       std::none_of(left, left + frames, loud) && std::none_of(right, right + frames, loud);
    if (*ringOutLeft_ > 0 && !quiet) {
        return;
    }
    for (int i = 0; i < frames; ++i) {
        const float fade = 1.0F - static_cast<float>(i + 1) / static_cast<float>(frames);
        left[i] *= fade;
        right[i] *= fade;
    }
    ringOutOver_ = true;
    if (ringOutDone_) {
        ringOutDone_();
    }
}

double Sequencer::milliseconds(double elapsedFrames) const {
    return active_->from + elapsedFrames * 1000.0 / Synthesizer::kSampleRate;
}

double Sequencer::elapsedFramesAt(double milliseconds) const {
    return static_cast<double>(
        std::llround((milliseconds - active_->from) * Synthesizer::kSampleRate / 1000.0));
}

}  // namespace mci
