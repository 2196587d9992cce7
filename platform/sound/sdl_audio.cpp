#include "sdl_audio.h"

#include <dlfcn.h>

#include <optional>

namespace sound {
namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

std::optional<SdlAudio> Load() {
    // Never unloaded: SDL keeps threads and thread-local data for as long as the process runs.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return std::nullopt;
    }
    SdlAudio audio;
    bool complete = true;
#define SOUND_SDL_LOAD(name)                                                    \
    audio.name = reinterpret_cast<decltype(audio.name)>(dlsym(library, #name)); \
    complete = complete && audio.name != nullptr;
    SOUND_SDL_AUDIO_FUNCTIONS(SOUND_SDL_LOAD)
#undef SOUND_SDL_LOAD
    if (!complete) {
        return std::nullopt;
    }
    return audio;
}

}  // namespace

const SdlAudio* LoadSdlAudio() {
    static const std::optional<SdlAudio> audio = Load();
    return audio ? &*audio : nullptr;
}

}  // namespace sound
