/*
 * Forwards length reads and WAV rendering through one process-wide pair of function pointers;
 * useSteps swaps both together, and neither may be null when it is called.
 */
#include "offline_song.h"

namespace sonarello::offlineSong {
namespace {

struct Steps {
    LengthStep length = &mci::readSongLength;
    RenderStep render = &mci::renderToWave;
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
