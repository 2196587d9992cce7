#include "sdl_cue_device.h"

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

}  // namespace

SdlCueDevice::~SdlCueDevice() { close(); }

bool SdlCueDevice::open() {
    if (open_) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(1);
    open_ = true;
    return true;
}

void SdlCueDevice::close() {
    if (open_) {
        stop();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
    }
}

void SdlCueDevice::start(const std::string& path) {
    if (!open_) {
        return;
    }
    stop();
    cue_ = Mix_LoadWAV(path.c_str());
    if (cue_ != nullptr && Mix_PlayChannel(kChannel, cue_, 0) == -1) {
        stop();
    }
}

bool SdlCueDevice::playing() { return open_ && Mix_Playing(kChannel) != 0; }

void SdlCueDevice::stop() {
    // Halting first: the mixer must not read a chunk that is being freed.
    Mix_HaltChannel(kChannel);
    Mix_FreeChunk(cue_);
    cue_ = nullptr;
}

}  // namespace sound
