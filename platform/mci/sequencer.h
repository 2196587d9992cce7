#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "midi_file.h"
#include "synthesizer.h"

namespace mci {

// One play of the open file, in frames of the output stream from the moment the play starts.
struct PlayRequest {
    std::uint64_t id = 0;
    int startTick = 0;              // the first tick that sounds
    std::int64_t leadInFrames = 0;  // silence before startTick, when the asked start lies between ticks
    std::int64_t totalFrames = 0;   // from the asked start to the asked end; the play ends there
};

// Plays the open file through the synthesizer's MIDI player. Every change to the player happens in
// render(), on the thread that renders, so the player is never created, moved or deleted while the
// synthesizer renders on another thread. Time is counted in rendered frames.
class Sequencer {
  public:
    // Called once for every submitted play with its outcome (kNotifySuccessful, ...): from render()
    // for a play that ends or is replaced while rendering, otherwise from the calling thread.
    using Finished = std::function<void(std::uint64_t playId, std::uint32_t outcome)>;

    Sequencer(Synthesizer& synthesizer, std::shared_ptr<const MidiSong> song, Finished finished);
    // Expects that render() is no longer called; ends any play without reporting it.
    ~Sequencer();
    Sequencer(const Sequencer&) = delete;
    Sequencer& operator=(const Sequencer&) = delete;

    // Any thread: the play starts at the next render() and supersedes the one before it.
    void submit(const PlayRequest& request);

    // The output's thread: applies the latest submitted play, then renders `frames` frames.
    void render(float* left, float* right, int frames);

    // Only once render() is no longer called: ends every play as aborted and silences the synthesizer.
    void abort();

  private:
    void takeSubmitted();
    void advance();
    bool startPlayer();
    void finish(std::uint32_t outcome);
    void stopPlayer();

    Synthesizer& synthesizer_;
    std::shared_ptr<const MidiSong> song_;
    Finished finished_;

    std::mutex mutex_;
    std::optional<PlayRequest> submitted_;  // guarded by mutex_

    // Owned by the rendering thread.
    std::optional<PlayRequest> active_;
    std::int64_t framesPlayed_ = 0;
    fluid_player_t* player_ = nullptr;
};

}  // namespace mci
