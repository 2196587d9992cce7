// Writes the fuzzers' seed corpora: valid files, fonts and commands, a few near misses, and the worst
// files within the limits in small.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "hostile_files.h"
#include "midi_writer.h"
#include "sound_font_builder.h"

namespace {

using mci::testing::Bytes;
using mci::testing::TrackWriter;
using mci::testing::operator+;

std::vector<Bytes> midiSeeds() {
    TrackWriter conductor;
    conductor.tempo(0, 500000).event(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}).tempo(384, 250000).endOfTrack(384);
    TrackWriter melody;
    melody.program(0, 0, 0)
        .noteOn(0, 0, 60)
        .event(96, {60, 0})
        .event(0, {0xF0, 0x02, 0x7E, 0xF7})
        .noteOn(0, 9, 36)
        .noteOff(48, 9, 36)
        .event(0, {0xFF, 0x01, 0x03, 'a', 'b', 'c'})
        .endOfTrack(48);
    const Bytes song = mci::testing::midiFile(96, {conductor, melody});
    // Loop points and texts: markers, a lyric, a text, and controller 111.
    TrackWriter marked;
    marked.text(0, 0x01, "intro")
        .noteOn(0, 0, 64)
        .text(48, 0x06, "loopStart")
        .noteOff(0, 0, 64)
        .text(48, 0x05, "la")
        .text(96, 0x06, "loopEnd")
        .endOfTrack();
    TrackWriter controlled;
    controlled.noteOn(0, 1, 60)
        .controller(96, 1, 111, 0)
        .noteOff(0, 1, 60)
        .text(0, 0x01, "loopEnd")
        .endOfTrack(96);
    // The worst files within the reader's limits, in small: notes stacked on one key, the most
    // tracks, a tempo change at every tick, long running status.
    constexpr std::size_t kWorstBytes = 16 * 1024;
    return {
        song,
        mci::testing::midiFile(96, {marked}),
        mci::testing::midiFile(96, {conductor, controlled}),
        mci::testing::midiFile(480, {melody}),
        Bytes(song.begin(), song.begin() + static_cast<std::ptrdiff_t>(song.size() / 2)),
        mci::testing::header(1, 3, 0xE728) + conductor.chunk(),
        mci::testing::stackedNotesSong(kWorstBytes),
        mci::testing::manyTracksSong(kWorstBytes),
        mci::testing::manyTemposSong(kWorstBytes),
        mci::testing::runningStatusSong(kWorstBytes),
    };
}

std::vector<Bytes> soundFontSeeds() {
    mci::testing::SoundFontBuilder builder;
    const std::uint16_t low = builder.sample("low", 40);
    const std::uint16_t high = builder.sample("high", 30);
    const std::uint16_t piano = builder.instrument("piano", {{low, 0, 59}, {high, 60, 127, 0, 99}}, true);
    const std::uint16_t kit = builder.instrument("kit", {{high, 35, 36}});
    builder.preset("Piano", 0, 0, {{piano}});
    builder.preset("Piano 8", 8, 0, {{piano, 0, 64}});
    builder.preset("Kit", 128, 0, {{kit}});
    const Bytes font = builder.file();
    mci::testing::SoundFontBuilder empty;
    mci::SoundFont compressed = builder.font();
    mci::testing::markCompressed(compressed);
    // Many samples over one recording, and over overlapping parts of it: copied once each, the
    // first would make 40 MB of a 211 KB font. Then the worst banks in small: presets of one bank
    // and program, many instruments, many zones over one sample, many sample headers.
    return {font,
            empty.file(),
            Bytes(font.begin(), font.begin() + static_cast<std::ptrdiff_t>(font.size() / 2)),
            mci::testing::sharedRecordingFont(200, 100000, 0).file(),
            mci::testing::sharedRecordingFont(100, 20000, 150).file(),
            mci::writeSoundFont(compressed),
            mci::testing::duplicatePresetsFont(1000).file(),
            mci::testing::manyInstrumentsFont(500).file(),
            mci::testing::sharedSampleZonesFont(500).file(),
            mci::testing::manySamplesFont(500).file()};
}

const std::vector<std::string> kCommandSeeds = {
    "open /home/ugo/musica.mid type sequencer",
    "play /home/ugo/musica.mid from 0 notify",
    "play /home/ugo/musica.mid from -5 to 10 notify",
    "close /home/ugo/musica.mid",
    "play /home/ugo/musica.mid from 0 to 900 loops 3 notify",
    "pause /home/ugo/musica.mid",
    "resume /home/ugo/musica.mid",
    "seek /home/ugo/musica.mid to 1500",
    "status /home/ugo/musica.mid position",
    "status /home/ugo/musica.mid mode",
    "setaudio /home/ugo/musica.mid volume to 50 over 2000",
    "set /home/ugo/musica.mid tempo to 150",
    "open  type sequencer",
};

void writeCorpus(const std::filesystem::path& folder, const std::vector<Bytes>& seeds) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        mci::testing::writeFile((folder / ("seed" + std::to_string(i))).string(), seeds[i]);
    }
}

}  // namespace

// Usage: mci_fuzz_seeds FOLDER; makes FOLDER/midi, FOLDER/command and FOLDER/soundfont, and empty work
// folders beside them.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: mci_fuzz_seeds FOLDER\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::vector<Bytes> commands;
    for (const std::string& text : kCommandSeeds) {
        commands.emplace_back(text.begin(), text.end());
    }
    writeCorpus(root / "midi", midiSeeds());
    writeCorpus(root / "command", commands);
    writeCorpus(root / "soundfont", soundFontSeeds());
    writeCorpus(root / "midi-work", {});
    writeCorpus(root / "command-work", {});
    writeCorpus(root / "soundfont-work", {});
    return 0;
}
