#include "offline_song.h"

// The engine's definitions come with its 3.2 work. Until they are linked in, the references stay
// weak and a call answers as to an unknown command, instead of the library failing to load.
namespace mci {
[[gnu::weak]] SongLength readSongLength(const std::string& path);
[[gnu::weak]] Error renderToWave(const RenderRequest& request);
}  // namespace mci

namespace sonarello::offlineSong {
namespace {

mci::SongLength engineLength(const std::string& path) {
    if (&mci::readSongLength == nullptr) {
        return {mci::Error::UnrecognizedCommand, 0};
    }
    return mci::readSongLength(path);
}

mci::Error engineRender(const mci::RenderRequest& request) {
    if (&mci::renderToWave == nullptr) {
        return mci::Error::UnrecognizedCommand;
    }
    return mci::renderToWave(request);
}

struct Steps {
    LengthStep length = &engineLength;
    RenderStep render = &engineRender;
};

Steps& steps() {
    static Steps current;
    return current;
}

}  // namespace

mci::SongLength readLength(const std::string& path) { return steps().length(path); }

mci::Error render(const mci::RenderRequest& request) { return steps().render(request); }

void useSteps(LengthStep length, RenderStep render) { steps() = {length, render}; }

}  // namespace sonarello::offlineSong
