#include "sdl_sound_cue.h"

#include <utility>

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_mixer.h>

namespace sound {
namespace {

constexpr int kChannel = 0;
constexpr int kRate = 44100;
constexpr int kChannels = 2;
// About 23 ms at 44.1 kHz: a cue starts promptly.
constexpr int kBufferFrames = 1024;
constexpr std::chrono::milliseconds kIdleCheck{250};

}  // namespace

SdlSoundCue::SdlSoundCue(Now now) : now_(std::move(now)), closer_([this] { closeWhenIdle(); }) {}

SdlSoundCue::~SdlSoundCue() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    closer_.join();
    const std::lock_guard lock(mutex_);
    closeDevice();
}

void SdlSoundCue::play(const std::string& path) {
    {
        const std::lock_guard lock(mutex_);
        if (!openDevice()) {
            return;
        }
        stopCue();
        lastSound_ = now_();
        cue_ = Mix_LoadWAV(path.c_str());
        if (cue_ != nullptr && Mix_PlayChannel(kChannel, cue_, 0) == -1) {
            stopCue();
        }
    }
    wake_.notify_all();
}

bool SdlSoundCue::playing() {
    const std::lock_guard lock(mutex_);
    return device_ == Device::Open && Mix_Playing(kChannel) != 0;
}

bool SdlSoundCue::deviceOpen() {
    const std::lock_guard lock(mutex_);
    return device_ == Device::Open;
}

bool SdlSoundCue::openDevice() {
    if (device_ == Device::Closed) {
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

void SdlSoundCue::closeDevice() {
    if (device_ == Device::Open) {
        stopCue();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device_ = Device::Closed;
    }
}

void SdlSoundCue::stopCue() {
    // Halting first: the mixer must not read a chunk that is being freed.
    Mix_HaltChannel(kChannel);
    Mix_FreeChunk(cue_);
    cue_ = nullptr;
}

void SdlSoundCue::closeWhenIdle() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (device_ != Device::Open) {
            wake_.wait(lock);
            continue;
        }
        wake_.wait_for(lock, kIdleCheck);
        closeIfIdleLocked();
    }
}

void SdlSoundCue::closeIfIdle() {
    const std::lock_guard lock(mutex_);
    closeIfIdleLocked();
}

void SdlSoundCue::closeIfIdleLocked() {
    if (device_ != Device::Open) {
        return;
    }
    if (Mix_Playing(kChannel) != 0) {
        lastSound_ = now_();
    } else if (now_() - lastSound_ >= kCloseAfterSilence) {
        closeDevice();
    }
}

}  // namespace sound
