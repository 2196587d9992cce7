// The reduced SoundFont sounds as the whole one does: the same songs rendered through two synthesizers
// that differ only in the font they load (the whole bank from its file with all its samples, or the
// song's part of it built in memory) compare sample for sample.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "mci_errors.h"
#include "midi_file.h"
#include "midi_writer.h"
#include "sound_font.h"
#include "sound_font_builder.h"
#include "sound_font_loader.h"
#include "synthesizer.h"
#include "voice_bound.h"

namespace mci {
namespace {

using testing::TrackWriter;

constexpr int kBlock = 64;
constexpr double kTailSeconds = 2.0;  // releases and reverb after the last note

enum class Font { Whole, Reduced };

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

// Renders `song` from its start as the sequencer plays it: the default instruments where a channel
// sounds before its first program change, then the song's own events through the player. The reduced
// font is built from the first of `triedFirst`, then `soundFont`, that the synthesizer takes: it must
// be `soundFont`.
Stereo render(const MidiSong& song, Font font, const std::string& soundFont, int polyphony = kMaxPolyphony,
              const std::vector<std::string>& triedFirst = {}) {
    fluid_settings_t* settings = Synthesizer::newSettings();
    fluid_settings_setint(settings, "synth.polyphony", polyphony);
    fluid_synth_t* synth = new_fluid_synth(settings);
    int id = FLUID_FAILED;
    if (font == Font::Whole) {
        id = fluid_synth_sfload(synth, soundFont.c_str(), 0);
    } else {
        addMemorySoundFontLoader(synth, settings);
        std::vector<std::string> candidates = triedFirst;
        candidates.push_back(soundFont);
        const SoundFontLoad load = loadSoundFontFor(synth, candidates, song.sounds);
        EXPECT_EQ(load.error, Error::None);
        EXPECT_EQ(load.path, soundFont);
        id = load.id;
    }
    EXPECT_NE(id, FLUID_FAILED);
    for (int channel = 0; channel < kMidiChannels; ++channel) {
        if (song.channelsNeedingDefaultProgram[static_cast<std::size_t>(channel)]) {
            fluid_synth_program_select(synth, channel, id, channel == 9 ? 128 : 0, 0);
        }
    }
    fluid_player_t* player = new_fluid_player(synth);
    EXPECT_EQ(fluid_player_add_mem(player, song.bytes.data(), song.bytes.size()), FLUID_OK);
    EXPECT_EQ(fluid_player_play(player), FLUID_OK);
    const auto frames = static_cast<std::size_t>((song.lengthMilliseconds() / 1000.0 + kTailSeconds) *
                                                 Synthesizer::kSampleRate);
    Stereo out{std::vector<float>(frames + kBlock), std::vector<float>(frames + kBlock)};
    for (std::size_t done = 0; done < frames; done += kBlock) {
        fluid_synth_write_float(synth, kBlock, out.left.data(), static_cast<int>(done), 1, out.right.data(),
                                static_cast<int>(done), 1);
    }
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

double peak(const Stereo& sound) {
    double loudest = 0;
    for (const std::vector<float>* side : {&sound.left, &sound.right}) {
        for (const float sample : *side) {
            loudest = std::max(loudest, double{std::abs(sample)});
        }
    }
    return loudest;
}

double largestDifference(const Stereo& a, const Stereo& b) {
    double largest = 0;
    for (std::size_t i = 0; i < a.left.size(); ++i) {
        largest = std::max(
            {largest, double{std::abs(a.left[i] - b.left[i])}, double{std::abs(a.right[i] - b.right[i])}});
    }
    return largest;
}

TrackWriter& bankSelect(TrackWriter& track, std::uint8_t channel, std::uint8_t bank) {
    return track.event(0, {static_cast<std::uint8_t>(0xB0 | channel), 0, bank});
}

// Every program of bank 0 over fifteen channels, with banks 8 and 16 (present for some programs)
// and 3 (absent), notes over the whole keyboard at many velocities; channel 10 walks through drum
// kits, one of them absent; channel 16 starts on its default instrument.
testing::Bytes orchestra() {
    constexpr std::uint32_t kStep = 48;  // 250 ms
    constexpr int kSteps = 16;
    const std::uint8_t banks[] = {0, 8, 16, 3};
    const std::uint8_t kits[] = {0, 8, 16, 24, 25, 32, 40, 48, 56, 99};
    std::vector<TrackWriter> tracks;
    for (std::uint8_t c = 0; c < kMidiChannels; ++c) {
        TrackWriter t;
        for (int s = 0; s < kSteps; ++s) {
            if (c == 9) {
                t.program(0, c, kits[s % std::size(kits)]);
            } else if (c != 15 || s > 0) {
                bankSelect(t, c, banks[(s + c) % 4])
                    .program(0, c, static_cast<std::uint8_t>((c * 8 + s) % 128));
            }
            const auto key =
                static_cast<std::uint8_t>(c == 9 ? 27 + (s * 7 + c) % 61 : 21 + (c * 7 + s * 11) % 88);
            const auto velocity = static_cast<std::uint8_t>(1 + (c * 13 + s * 29) % 127);
            t.noteOn(0, c, key, velocity)
                .noteOn(0, c, static_cast<std::uint8_t>(key + 4 < 128 ? key + 4 : key - 12),
                        127 - velocity / 2)
                .noteOff(kStep / 2, c, key)
                .noteOff(kStep / 2, c, static_cast<std::uint8_t>(key + 4 < 128 ? key + 4 : key - 12));
        }
        tracks.push_back(t.endOfTrack());
    }
    return testing::midiFile(96, tracks);
}

// System exclusive resets at the start and halfway, around program and bank changes, and a message
// that makes channel 4 a drum channel.
testing::Bytes withResets() {
    const testing::Bytes generalMidiOn = {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const testing::Bytes channel4Drums = {0xF0, 0x0A, 0x41, 0x10, 0x42, 0x12,
                                          0x40, 0x14, 0x15, 0x01, 0x16, 0xF7};
    TrackWriter t;
    t.event(0, generalMidiOn)
        .event(0, channel4Drums)
        .program(0, 3, 0)
        .noteOn(0, 3, 38, 100)
        .noteOff(48, 3, 38);
    bankSelect(t, 0, 8).program(0, 0, 4).noteOn(0, 0, 60, 90).noteOn(0, 9, 38, 100).noteOff(96, 0, 60);
    t.event(0, generalMidiOn).noteOn(0, 0, 64, 70).noteOn(0, 3, 48, 80).noteOff(96, 0, 64).noteOff(0, 3, 48);
    return testing::midiFile(96, {t.endOfTrack()});
}

// A dense minute: on four channels, four-note guitar chords every half second under the sustain
// pedal, lifted every second.
testing::Bytes denseChords() {
    constexpr std::uint8_t kNylonGuitar = 24;
    std::vector<TrackWriter> tracks;
    for (std::uint8_t channel = 0; channel < 4; ++channel) {
        TrackWriter t;
        t.program(0, channel, kNylonGuitar);
        for (int step = 0; step < 120; ++step) {
            if (step % 2 == 0) {
                t.event(0, {static_cast<std::uint8_t>(0xB0 | channel), 64, 127});
            }
            for (int k = 0; k < 4; ++k) {
                t.noteOn(0, channel, static_cast<std::uint8_t>(36 + channel * 3 + k * 4 + step % 7), 110);
            }
            t.noteOff(88, channel, static_cast<std::uint8_t>(36 + channel * 3 + step % 7));
            for (int k = 1; k < 4; ++k) {
                t.noteOff(0, channel, static_cast<std::uint8_t>(36 + channel * 3 + k * 4 + step % 7));
            }
            if (step % 2 == 1) {
                t.event(0, {static_cast<std::uint8_t>(0xB0 | channel), 64, 0});
            }
            t.event(8, {0xFF, 0x01, 0x00});
        }
        tracks.push_back(t.endOfTrack());
    }
    return testing::midiFile(96, tracks);
}

struct SongCase {
    const char* name;
    std::function<MidiReadResult()> read;
};

// Debian's banks: the small and the large SF2, and the SF3 with Ogg Vorbis samples.
class RenderComparison : public ::testing::TestWithParam<const char*> {};

TEST_P(RenderComparison, TheReducedFontSoundsSampleForSampleAsTheWholeOne) {
    const std::string soundFont = GetParam();
    ASSERT_TRUE(std::filesystem::exists(soundFont))
        << "install the bank's package (scripts/packages-test.txt)";
    const SongCase songs[] = {
        {"musica.mid", [] { return readMidiFile(MCI_TEST_MUSIC); }},
        {"every program, bank and kit", [] { return parseMidi(orchestra()); }},
        {"system exclusive resets", [] { return parseMidi(withResets()); }},
    };
    for (const SongCase& c : songs) {
        SCOPED_TRACE(c.name);
        const MidiReadResult read = c.read();
        ASSERT_EQ(read.error, Error::None);
        const Stereo whole = render(*read.song, Font::Whole, soundFont);
        const Stereo reduced = render(*read.song, Font::Reduced, soundFont);
        ASSERT_GT(peak(whole), 0.01) << "the song sounds";
        const double difference = largestDifference(whole, reduced);
        EXPECT_EQ(difference, 0.0) << "largest difference " << 20 * std::log10(difference) << " dBFS";
    }
}

// With as many voices as the song can sound at once, the synthesizer sounds it as with its default 256:
// no voice is taken from a sounding or ringing note.
TEST_P(RenderComparison, TheSongsOwnPolyphonySoundsSampleForSampleAsTheDefault) {
    const std::string soundFont = GetParam();
    ASSERT_TRUE(std::filesystem::exists(soundFont))
        << "install the bank's package (scripts/packages-test.txt)";
    struct PolyphonyCase {
        const char* name;
        std::function<MidiReadResult()> read;
        bool fewerVoices;  // than the default, so that the comparison shows something
    };
    const PolyphonyCase songs[] = {
        {"musica.mid", [] { return readMidiFile(MCI_TEST_MUSIC); }, true},
        {"dense chords", [] { return parseMidi(denseChords()); }, true},
        {"every program, bank and kit", [] { return parseMidi(orchestra()); }, false},
    };
    for (const PolyphonyCase& c : songs) {
        SCOPED_TRACE(c.name);
        const MidiReadResult read = c.read();
        ASSERT_EQ(read.error, Error::None);
        const SoundFontPart part = buildSoundFontFor({soundFont}, read.song->sounds);
        const SoundFontReadResult reduced = readSoundFont(part.bytes);
        ASSERT_TRUE(reduced.font);
        const int polyphony = polyphonyFor(*read.song, *reduced.font);
        if (c.fewerVoices) {
            EXPECT_LT(polyphony, kMaxPolyphony) << "nothing compared";
        }
        const Stereo all = render(*read.song, Font::Reduced, soundFont);
        const Stereo needed = render(*read.song, Font::Reduced, soundFont, polyphony);
        ASSERT_GT(peak(all), 0.01) << "the song sounds";
        const double difference = largestDifference(all, needed);
        EXPECT_EQ(difference, 0.0) << "with " << polyphony << " voices, largest difference "
                                   << 20 * std::log10(difference) << " dBFS";
    }
}

// The synthesizer refuses a bank our reader accepts; the song then sounds as on the next bank alone.
TEST(RenderComparison, ABankTheSynthesizerRefusesGivesWayAndTheSongPlaysOnTheNext) {
    const std::string timGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    ASSERT_TRUE(std::filesystem::exists(timGM6mb))
        << "install timgm6mb-soundfont (scripts/packages-test.txt)";
    QTemporaryDir folder;
    const std::string undecodable = folder.filePath("undecodable.sf3").toStdString();
    testing::writeFile(undecodable, testing::undecodableBank());
    const MidiReadResult read = readMidiFile(MCI_TEST_MUSIC);
    ASSERT_EQ(read.error, Error::None);
    const Stereo alone = render(*read.song, Font::Whole, timGM6mb);
    const Stereo afterRefusal = render(*read.song, Font::Reduced, timGM6mb, kMaxPolyphony, {undecodable});
    ASSERT_GT(peak(alone), 0.01) << "the song sounds";
    EXPECT_EQ(largestDifference(alone, afterRefusal), 0.0);
}

// Of several presets of one bank and program the reduced bank keeps the one the synthesizer plays
// from the whole bank: each plays a sample of its own, and the two renders compare sample for sample.
TEST(RenderComparison, OfPresetsOfOneProgramTheReducedBankKeepsTheOneThatPlays) {
    testing::SoundFontBuilder builder;
    for (const char* name : {"first", "second", "last"}) {
        builder.preset(name, 0, 0, {{builder.instrument(name, {{builder.sample(name, 4000)}})}});
    }
    QTemporaryDir folder;
    const std::string bank = folder.filePath("duplicates.sf2").toStdString();
    testing::writeFile(bank, builder.file());
    const MidiReadResult read =
        parseMidi(testing::midiFile(96, {TrackWriter().noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack()}));
    ASSERT_EQ(read.error, Error::None);
    const Stereo whole = render(*read.song, Font::Whole, bank);
    const Stereo reduced = render(*read.song, Font::Reduced, bank);
    ASSERT_GT(peak(whole), 0.001) << "the note sounds";
    EXPECT_EQ(largestDifference(whole, reduced), 0.0);
}

INSTANTIATE_TEST_SUITE_P(DebianBanks, RenderComparison,
                         ::testing::Values("/usr/share/sounds/sf2/TimGM6mb.sf2",
                                           "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                           "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3"));

}  // namespace
}  // namespace mci
