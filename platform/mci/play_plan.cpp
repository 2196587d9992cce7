/*
 * Validates a requested play range against the song's length and turns it into a request, fitting
 * the loop section into that range.
 */
#include "play_plan.h"

#include <algorithm>
#include <cmath>

namespace mci {
namespace {

// A shorter section would turn before a single block renders.
constexpr double kShortestLoopMilliseconds = 1;

}  // namespace

std::int32_t lengthInMilliseconds(const MidiSong& song) {
    // The cast fits: a parsed song lasts at most 14,400,000 ms.
    return static_cast<std::int32_t>(std::ceil(song.lengthMilliseconds()));
}

PlayPlan planPlay(const MidiSong& song, std::int32_t from, std::optional<std::int32_t> to,
                  std::optional<std::int32_t> loops) {
    const double length = song.lengthMilliseconds();
    // With a length of 1000.4 ms, `from` may be 1001; taking the larger keeps the end from falling
    // before it.
    const double end = to ? *to : std::max<double>(length, from);
    const double lastPosition = lengthInMilliseconds(song);
    if (from < 0 || from > lastPosition || end < from || end > lastPosition || (loops && *loops < 0)) {
        return {PlayRequest{}, Error::ParameterOutOfRange};
    }
    PlayRequest request;
    request.from = from;
    request.to = end;
    if (loops) {
        double start = from;
        double stop = end;
        if (song.loop) {
            start = song.tempo.millisecondsAt(song.loop->startTick);
            stop = song.tempo.millisecondsAt(song.loop->endTick);
        }
        // Clamping start first keeps start <= stop. For a loop of 2000 to 5000, range 0 to 3000
        // gives 2000 to 3000, while 6000 to 8000 gives 6000 to 6000 and so plays without a loop.
        start = std::clamp<double>(start, from, end);
        stop = std::clamp<double>(stop, start, end);
        if (stop - start >= kShortestLoopMilliseconds) {
            request.loop = PlayRequest::Loop{start, stop, *loops};
        }
    }
    return {request, Error::None};
}

}  // namespace mci
