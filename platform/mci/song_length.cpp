/*
 * Reads and checks a MIDI file and returns its length, or the read's error with zero milliseconds.
 */
#include "song_length.h"

#include "midi_file.h"
#include "play_plan.h"

namespace mci {

SongLength readSongLength(const std::string& path) {
    const MidiReadResult read = readMidiFile(path);
    if (read.error != Error::None) {
        return {read.error, 0};
    }
    return {Error::None, lengthInMilliseconds(*read.song)};
}

}  // namespace mci
