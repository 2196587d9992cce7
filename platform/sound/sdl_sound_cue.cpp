#include "sdl_sound_cue.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_mixer.h>

namespace sound {
namespace {

constexpr int kChannel = 0;
constexpr int kRate = 44100;
constexpr int kChannels = 2;
// About 23 ms at 44.1 kHz: a cue starts promptly without the mixer waking too often.
constexpr int kBufferFrames = 1024;

}  // namespace

SdlSoundCue::~SdlSoundCue() {
    if (device_ == Device::Open) {
        stopCue();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlSoundCue::play(const std::string& path) {
    if (!openDevice()) {
        return;
    }
    stopCue();
    cue_ = Mix_LoadWAV(path.c_str());
    if (cue_ != nullptr && Mix_PlayChannel(kChannel, cue_, 0) == -1) {
        stopCue();
    }
}

bool SdlSoundCue::playing() const {
    return device_ == Device::Open && Mix_Playing(kChannel) != 0;
}

bool SdlSoundCue::openDevice() {
    if (device_ == Device::Unopened) {
        device_ = Device::Unavailable;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(1);
        device_ = Device::Open;
    }
    return device_ == Device::Open;
}

void SdlSoundCue::stopCue() {
    // Halting first: the mixer must not read a chunk that is being freed.
    Mix_HaltChannel(kChannel);
    Mix_FreeChunk(cue_);
    cue_ = nullptr;
}

}  // namespace sound
