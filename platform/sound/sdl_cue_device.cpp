#include "sdl_cue_device.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "sdl_audio.h"

namespace sound {
namespace {

constexpr int kRate = 44100;
constexpr Uint8 kChannels = 2;
// About 23 ms at 44.1 kHz: a cue starts promptly.
constexpr Uint16 kBufferFrames = 1024;
// How much of the file goes into the conversion at a time.
constexpr Uint32 kFeedFrames = 1024;

}  // namespace

// One wave file as it plays: its samples as the file holds them, converted to the device's format
// as the device asks for them.
class SdlCueDevice::Cue {
  public:
    // The conversion takes whole frames only: a broken file's last partial frame is left out.
    Cue(const SdlAudio& sdl, const SDL_AudioSpec& file, Uint8* samples, Uint32 length,
        SDL_AudioStream* stream)
        : sdl_(sdl),
          samples_(samples),
          frameBytes_(SDL_AUDIO_BITSIZE(file.format) / 8U * file.channels),
          length_(frameBytes_ == 0 ? 0 : length - length % frameBytes_),
          stream_(stream) {}
    ~Cue() {
        sdl_.SDL_FreeAudioStream(stream_);
        sdl_.SDL_FreeWAV(samples_);
    }
    Cue(const Cue&) = delete;
    Cue& operator=(const Cue&) = delete;

    // Null for a missing or broken file, or one in a format SDL cannot convert.
    static std::unique_ptr<Cue> load(const SdlAudio& sdl, const std::string& path,
                                     const SDL_AudioSpec& device) {
        SDL_AudioSpec file{};
        Uint8* samples = nullptr;
        Uint32 length = 0;
        if (sdl.SDL_LoadWAV_RW(sdl.SDL_RWFromFile(path.c_str(), "rb"), 1, &file, &samples, &length) ==
            nullptr) {
            return nullptr;
        }
        SDL_AudioStream* stream = sdl.SDL_NewAudioStream(file.format, file.channels, file.freq, device.format,
                                                         device.channels, device.freq);
        if (stream == nullptr) {
            sdl.SDL_FreeWAV(samples);
            return nullptr;
        }
        return std::make_unique<Cue>(sdl, file, samples, length, stream);
    }

    // Fills out with the next converted samples; gives how many bytes it wrote.
    int read(Uint8* out, int length) {
        int written = 0;
        while (!ended_ && written < length) {
            const int got = sdl_.SDL_AudioStreamGet(stream_, out + written, length - written);
            if (got > 0) {
                written += got;
            } else if (got < 0 || !feed()) {
                ended_ = true;
            }
        }
        return written;
    }

    [[nodiscard]] bool ended() const { return ended_; }

  private:
    // Puts the next part of the file into the conversion, then flushes it; false once all is out.
    bool feed() {
        if (fed_ < length_) {
            const Uint32 part = std::min(kFeedFrames * frameBytes_, length_ - fed_);
            if (sdl_.SDL_AudioStreamPut(stream_, samples_ + fed_, static_cast<int>(part)) != 0) {
                return false;
            }
            fed_ += part;
            return true;
        }
        if (!flushed_) {
            flushed_ = true;
            return sdl_.SDL_AudioStreamFlush(stream_) == 0;
        }
        return false;
    }

    const SdlAudio& sdl_;
    Uint8* samples_;
    Uint32 frameBytes_;
    Uint32 length_;
    Uint32 fed_ = 0;
    SDL_AudioStream* stream_;
    bool flushed_ = false;
    bool ended_ = false;
};

SdlCueDevice::SdlCueDevice() = default;

SdlCueDevice::~SdlCueDevice() { close(); }

bool SdlCueDevice::open() {
    if (device_ != 0) {
        return true;
    }
    sdl_ = LoadSdlAudio();
    if (sdl_ == nullptr) {
        return false;
    }
    // SIGINT and SIGTERM must go on ending the program while a cue plays.
    sdl_->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl_->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kChannels;
    wanted.samples = kBufferFrames;
    wanted.callback = &SdlCueDevice::fill;
    wanted.userdata = this;
    // The device's own format: the cue's conversion is then the only one.
    device_ = sdl_->SDL_OpenAudioDevice(nullptr, 0, &wanted, &spec_, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device_ == 0) {
        sdl_->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sdl_->SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlCueDevice::close() {
    if (device_ != 0) {
        sdl_->SDL_CloseAudioDevice(device_);
        device_ = 0;
        cue_.reset();
        sdl_->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlCueDevice::start(const std::string& path) {
    if (device_ == 0) {
        return;
    }
    std::unique_ptr<Cue> cue = Cue::load(*sdl_, path, spec_);
    sdl_->SDL_LockAudioDevice(device_);
    std::swap(cue_, cue);
    sdl_->SDL_UnlockAudioDevice(device_);
    // The cue cut off, if any, is freed here, once the audio thread no longer reads it.
}

bool SdlCueDevice::playing() {
    if (device_ == 0) {
        return false;
    }
    sdl_->SDL_LockAudioDevice(device_);
    const bool sounding = cue_ && !cue_->ended();
    sdl_->SDL_UnlockAudioDevice(device_);
    return sounding;
}

void SDLCALL SdlCueDevice::fill(void* device, Uint8* out, int length) {
    auto& self = *static_cast<SdlCueDevice*>(device);
    const int written = self.cue_ ? self.cue_->read(out, length) : 0;
    std::memset(out + written, self.spec_.silence, static_cast<std::size_t>(length - written));
}

}  // namespace sound
