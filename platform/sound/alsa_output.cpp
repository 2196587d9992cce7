#include <alsa/asoundlib.h>

#include <cstddef>
#include <optional>

#include "runtime_library.h"
#include "sound_output.h"

namespace sound {
namespace {

// What the card holds ahead of what plays: a cue cut off stops within about this long.
constexpr unsigned kLatencyMicroseconds = 60000;

#define SOUND_ALSA_FUNCTIONS(X) \
    X(snd_pcm_open)             \
    X(snd_pcm_close)            \
    X(snd_pcm_nonblock)         \
    X(snd_pcm_set_params)       \
    X(snd_pcm_writei)           \
    X(snd_pcm_recover)          \
    X(snd_pcm_drain)            \
    X(snd_pcm_drop)             \
    X(snd_pcm_prepare)

struct Alsa {
    SOUND_ALSA_FUNCTIONS(SOUND_FUNCTION_MEMBER)

    bool findIn(const RuntimeLibrary& library) { return true SOUND_ALSA_FUNCTIONS(SOUND_FIND_FUNCTION); }
};

class AlsaOutput final : public SoundOutput {
  public:
    AlsaOutput(const Alsa& alsa, snd_pcm_t* pcm) : alsa_(alsa), pcm_(pcm) {}
    ~AlsaOutput() override { alsa_.snd_pcm_close(pcm_); }
    AlsaOutput(const AlsaOutput&) = delete;
    AlsaOutput& operator=(const AlsaOutput&) = delete;

    bool use(const WaveFormat& format) override {
        if (format_ == format) {
            return true;
        }
        format_.reset();
        alsa_.snd_pcm_drop(pcm_);
        // The device's plug layer converts what the card cannot take.
        if (alsa_.snd_pcm_set_params(
                pcm_, format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
                SND_PCM_ACCESS_RW_INTERLEAVED, format.channels, format.rate, 1, kLatencyMicroseconds) < 0) {
            return false;
        }
        format_ = format;
        return true;
    }

    bool write(const char* samples, std::size_t frames) override {
        if (!format_) {
            return false;
        }
        while (frames > 0) {
            const snd_pcm_sframes_t written = alsa_.snd_pcm_writei(pcm_, samples, frames);
            if (written < 0) {
                // An underrun, or a suspended card: start again from here, or give up the cue.
                if (alsa_.snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0) {
                    return false;
                }
                continue;
            }
            samples += static_cast<std::size_t>(written) * format_->frameBytes();
            frames -= static_cast<std::size_t>(written);
        }
        return true;
    }

    // Both leave the device stopped; it is prepared again for the next cue.
    void drain() override {
        alsa_.snd_pcm_drain(pcm_);
        alsa_.snd_pcm_prepare(pcm_);
    }
    void discard() override {
        alsa_.snd_pcm_drop(pcm_);
        alsa_.snd_pcm_prepare(pcm_);
    }

  private:
    const Alsa& alsa_;
    snd_pcm_t* pcm_;
    std::optional<WaveFormat> format_;
};

}  // namespace

std::unique_ptr<SoundOutput> OpenAlsaOutput(const std::string& device) {
    // At the first cue without a sound server.
    const auto* alsa = LoadFunctions<Alsa>("libasound.so.2");
    if (alsa == nullptr) {
        return nullptr;
    }
    snd_pcm_t* pcm = nullptr;
    // Opened without blocking, so that a card in use by another program does not hold up the cues;
    // written with blocking.
    if (alsa->snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        return nullptr;
    }
    if (alsa->snd_pcm_nonblock(pcm, 0) < 0) {
        alsa->snd_pcm_close(pcm);
        return nullptr;
    }
    return std::make_unique<AlsaOutput>(*alsa, pcm);
}

}  // namespace sound
