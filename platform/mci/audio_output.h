#pragma once

#include <functional>
#include <memory>

namespace mci {

// Fills left and right with the next `frames` stereo frames.
using RenderFunction = std::function<void(float* left, float* right, int frames)>;

// A running stream of sound; destroying it stops the stream, and once the destructor has returned
// the render function is no longer called.
class AudioStream {
  public:
    virtual ~AudioStream() = default;
};

// Where the sequencer's sound goes. The stream's frames are the sequencer's only clock, so an
// output that is pulled by a test renders deterministically.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Starts pulling frames at sampleRate from render, on a thread of the output's choosing. Returns
    // null at once when no sound output can be opened.
    [[nodiscard]] virtual std::unique_ptr<AudioStream> start(int sampleRate, RenderFunction render) = 0;
    // About how many frames pass from the end of a render until its first frame is heard: what
    // the output holds behind it, the block itself included.
    [[nodiscard]] virtual int latencyFrames() const = 0;
};

// The machine's sound output through the synthesizer library's own audio drivers (PulseAudio,
// then ALSA).
[[nodiscard]] AudioOutput& systemAudioOutput();

}  // namespace mci
