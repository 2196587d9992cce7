/*
 * Stands in for a sound device: start() stores the render function, pull() runs it on the caller's
 * thread, and destroying the returned stream clears it.
 */
#include "offline_audio_output.h"

namespace mci::testing {

class OfflineAudioOutput::Stream final : public AudioStream {
  public:
    explicit Stream(OfflineAudioOutput& output) : output_(output) {}
    // Lets start() succeed again. The output must outlive its stream.
    ~Stream() override { output_.render_ = nullptr; }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

  private:
    OfflineAudioOutput& output_;
};

std::unique_ptr<AudioStream> OfflineAudioOutput::start(int sampleRate, RenderFunction render) {
    if (refusing_ || render_) {
        return nullptr;
    }
    sampleRate_ = sampleRate;
    render_ = std::move(render);
    return std::make_unique<Stream>(*this);
}

// Zeroed buffers make the result silence when nothing renders.
std::vector<float> OfflineAudioOutput::pull(int frames) {
    std::vector<float> left(static_cast<std::size_t>(frames), 0.0F);
    std::vector<float> right(static_cast<std::size_t>(frames), 0.0F);
    if (render_) {
        render_(left.data(), right.data(), frames);
    }
    return left;
}

}  // namespace mci::testing
