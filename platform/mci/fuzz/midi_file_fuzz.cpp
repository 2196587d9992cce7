// Any byte string: the reader answers with a song or an error, and what it accepts keeps its limits.
#include <cmath>
#include <cstdlib>

#include "midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const mci::MidiReadResult read = mci::parseMidi({data, size});
    if (read.song.has_value() != (read.error == mci::Error::None)) {
        std::abort();
    }
    if (read.song) {
        const mci::MidiSong& song = *read.song;
        const double length = song.lengthMilliseconds();
        if (!(length >= 0 && length <= mci::kMaxMidiMilliseconds) || song.bytes.size() != size) {
            std::abort();
        }
        if (std::abs(song.tempo.tickAt(length) - song.lengthTicks) > 1e-3 * (1 + song.lengthTicks)) {
            std::abort();
        }
    }
    return 0;
}
