#pragma once

#include <SDL.h>

namespace sound {

// The SDL2 functions the cues use. SDL2 and the sound server's client libraries that it brings are
// loaded at the first cue, on the cue thread, rather than linked: loading and linking them before
// the first window took more processor time than the rest of the start.
#define SOUND_SDL_AUDIO_FUNCTIONS(X) \
    X(SDL_SetHint)                   \
    X(SDL_InitSubSystem)             \
    X(SDL_QuitSubSystem)             \
    X(SDL_OpenAudioDevice)           \
    X(SDL_PauseAudioDevice)          \
    X(SDL_LockAudioDevice)           \
    X(SDL_UnlockAudioDevice)         \
    X(SDL_CloseAudioDevice)          \
    X(SDL_RWFromFile)                \
    X(SDL_LoadWAV_RW)                \
    X(SDL_FreeWAV)                   \
    X(SDL_NewAudioStream)            \
    X(SDL_AudioStreamPut)            \
    X(SDL_AudioStreamFlush)          \
    X(SDL_AudioStreamGet)            \
    X(SDL_FreeAudioStream)

struct SdlAudio {
#define SOUND_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    SOUND_SDL_AUDIO_FUNCTIONS(SOUND_SDL_MEMBER)
#undef SOUND_SDL_MEMBER
};

// The functions, loaded once for the process; null when SDL2 cannot be loaded.
[[nodiscard]] const SdlAudio* LoadSdlAudio();

}  // namespace sound
