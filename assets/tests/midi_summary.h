#pragma once

#include <cstdint>
#include <set>
#include <span>

namespace asset_files {

// What a Standard MIDI File holds, as far as the game's music is concerned.
struct MidiSummary {
    int format = 0;
    int trackCount = 0;
    int division = 0;  // ticks per quarter note
    int tempoEvents = 0;
    std::uint32_t lastTick = 0;       // latest End of Track over all tracks
    double seconds = 0.0;             // lastTick converted through the tempo map
    std::set<int> channelsWithNotes;  // 0-based; channel 10 is 9
    std::set<int> programs;           // program changes seen on channels other than 9
};

// Walks every event of every track. Throws FormatError for a wrong header, a chunk longer
// than the file, a variable-length number over four bytes, a data byte without running
// status, a meta or system-exclusive event running past its track, a tempo of zero, a track
// without End of Track as its last event, or bytes after the last chunk.
MidiSummary ReadMidiSummary(std::span<const std::uint8_t> bytes);

}  // namespace asset_files
