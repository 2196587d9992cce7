#pragma once

#include <vector>

#include "audio_output.h"

namespace mci::testing {

// An output the test pulls by hand, so that rendering is deterministic and needs no sound device.
class OfflineAudioOutput final : public AudioOutput {
  public:
    // While refusing, start() fails as it does when no sound output exists.
    void refuseStreams(bool refuse) { refusing_ = refuse; }

    std::unique_ptr<AudioStream> start(int sampleRate, RenderFunction render) override;
    // What the output claims to hold behind each render, as a real one would (none by default).
    void setLatencyFrames(int frames) { latencyFrames_ = frames; }
    [[nodiscard]] int latencyFrames() const override { return latencyFrames_; }

    [[nodiscard]] bool streaming() const { return static_cast<bool>(render_); }
    [[nodiscard]] int sampleRate() const { return sampleRate_; }

    // Pulls `frames` frames from the running stream and returns the left channel (silence when no
    // stream runs).
    std::vector<float> pull(int frames);

  private:
    class Stream;
    bool refusing_ = false;
    int sampleRate_ = 0;
    int latencyFrames_ = 0;
    RenderFunction render_;
};

}  // namespace mci::testing
