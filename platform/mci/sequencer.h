#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "midi_file.h"
#include "synthesizer.h"

namespace mci {

// One play of the open file, in milliseconds from the file's start.
struct PlayRequest {
    // The section a looping play repeats `count` times (0: without end) before it goes on to `to`.
    struct Loop {
        double start = 0;
        double end = 0;
        int count = 0;
    };
    std::uint64_t id = 0;
    double from = 0;
    double to = 0;  // the play ends there
    std::optional<Loop> loop;
};

enum class PlayMode { Stopped, Playing, Paused };

// Plays the open file through the synthesizer's MIDI player. Every change to the player happens in
// render(), on the thread that renders, so the player is never created, moved or deleted while the
// synthesizer renders on another thread. Time is counted in rendered frames; the other threads'
// controls take effect at the next render(). A play's texts and its end are told once the output
// has had time to sound their frame.
class Sequencer {
  public:
    // Called once for every submitted play with its outcome (kNotifySuccessful, ...): from render()
    // for a play that ends or is replaced while rendering, once the output has sounded its last
    // frame; from abort() for one whose end was not heard yet; otherwise from the calling thread.
    using Finished = std::function<void(std::uint64_t playId, std::uint32_t outcome)>;
    // Called from render() once the output has sounded the frame where the play reached each of the
    // song's texts.
    using TextReached = std::function<void(std::uint64_t playId, const SongText& text)>;

    // `latencyFrames`: how long the output takes to sound what a render() has just made
    // (AudioOutput::latencyFrames).
    Sequencer(Synthesizer& synthesizer, std::shared_ptr<const MidiSong> song, Finished finished,
              TextReached textReached, int latencyFrames);
    // Expects that render() is no longer called; ends any play without reporting it.
    ~Sequencer();
    Sequencer(const Sequencer&) = delete;
    Sequencer& operator=(const Sequencer&) = delete;

    // Any thread: the play starts at the next render() and supersedes the one before it.
    void submit(const PlayRequest& request);
    // Any thread. A paused play renders silence and keeps its place and its sounding notes.
    // Nothing happens when no play runs.
    void setPaused(bool paused);
    // Any thread: the running (or submitted) play goes on from `milliseconds`, its sounding notes
    // cut. The range of that play, to check the position against; none when no play runs.
    [[nodiscard]] std::optional<std::pair<double, double>> playRange() const;
    void seek(double milliseconds);
    // Any thread: the output's gain (1 is the synthesizer's own level) reaches `gain` in a linear
    // ramp over `rampFrames`. Changes take effect in their order: one made before the last has
    // reached a render() starts from that one's gain, which the output reaches first (within 1 ms).
    void setVolume(double gain, std::int64_t rampFrames);
    // Any thread: the song's speed, 1 as written; positions follow it.
    void setTempo(double factor);

    [[nodiscard]] PlayMode mode() const;
    // What the last render() ended on, in milliseconds from the file's start (a pending seek's or
    // play's start once asked for); where the last play ended once it has.
    [[nodiscard]] double position() const;

    // Any thread, once no play runs: the notes still sounding ring for at most `frames` frames, then
    // the output is silent and `done` is called (from render()).
    void ringOut(std::int64_t frames, std::function<void()> done);

    // The output's thread: applies the latest controls, then renders `frames` frames.
    void render(float* left, float* right, int frames);

    // Only once render() is no longer called: ends every play as aborted (the ends not heard yet are
    // told at once, the texts not heard are dropped) and silences the synthesizer.
    void abort();

  private:
    struct Ramp {
        double gain;
        std::int64_t frames;
    };
    struct VolumeChange {
        Ramp ramp;
        std::optional<Ramp> leadIn;  // to the gain of the change it followed before a render()
    };
    struct Controls {
        std::optional<PlayRequest> submitted;
        std::optional<double> seek;
        std::optional<VolumeChange> volume;
        double tempo = 1;
        bool paused = false;
        // Published by render() for the other threads.
        std::optional<std::pair<double, double>> activeRange;
        double position = 0;
        // A ring-out asked for: its frames, and whom to tell when it is over.
        std::optional<std::int64_t> ringOut;
        std::function<void()> ringOutDone;
    };
    // A text reached or a play's end, told once the output frame it falls on has been heard.
    struct Held {
        std::int64_t frame;
        std::uint64_t playId;
        std::optional<SongText> text;  // none: the play's end
        std::uint32_t outcome = 0;
    };

    [[nodiscard]] Controls takeControls();
    void publish();
    void start(const PlayRequest& request);
    void cueAt(double milliseconds);
    void advance();
    [[nodiscard]] bool loopSeamAhead() const;
    [[nodiscard]] int framesToNextBoundary(int frames) const;
    void reportTexts(double upToMilliseconds, bool inclusive);
    void tellHeard();
    bool startPlayer();
    void finish(std::uint32_t outcome);
    void stopPlayer();
    void rampTo(const Ramp& ramp);
    void applyVolume(float* left, float* right, int frames);
    void ringOutStep(float* left, float* right, int frames);
    [[nodiscard]] double milliseconds(double elapsedFrames) const;
    [[nodiscard]] double elapsedFramesAt(double milliseconds) const;
    static int forwardEvent(void* data, fluid_midi_event_t* event);

    Synthesizer& synthesizer_;
    std::shared_ptr<const MidiSong> song_;
    Finished finished_;
    TextReached textReached_;
    const int latencyFrames_;

    mutable std::mutex mutex_;
    Controls controls_;  // guarded by mutex_

    // Owned by the rendering thread.
    std::optional<PlayRequest> active_;
    double elapsed_ = 0;  // frames of the song's time since the play's start, at its written tempo
    double tempo_ = 1;
    std::optional<double> playerStart_;  // elapsed frames at which the cued tick sounds; none: silence
    int cuedTick_ = 0;
    int stopTick_ = 0;            // the player sends no note from this tick on
    bool beforeLoopEnd_ = false;  // the play has a loop end ahead of it
    int loopsDone_ = 0;
    std::size_t nextText_ = 0;
    double gain_ = 1;
    double targetGain_ = 1;
    double gainStep_ = 0;
    std::optional<Ramp> nextRamp_;  // once the gain reaches targetGain_
    double heard_ = 0;              // where the last render() ended
    std::optional<std::int64_t> ringOutLeft_;
    std::function<void()> ringOutDone_;
    bool ringOutOver_ = false;
    std::int64_t rendered_ = 0;  // output frames rendered so far
    std::deque<Held> held_;
    fluid_player_t* player_ = nullptr;
};

}  // namespace mci
