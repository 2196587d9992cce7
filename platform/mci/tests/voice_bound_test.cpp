/*
 * Checks how many voices a song can need at once, first on built banks with known numbers, then
 * against FluidSynth itself. NoteVoiceTable works out from a bank and a song's sounds how many
 * voices a note starts, and mostVoicesAtOnce adds these up over notes that overlap. The count has
 * to be an upper bound: it may exceed what the synthesizer plays but must not fall below it.
 */
#include "voice_bound.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "midi_file.h"
#include "midi_writer.h"
#include "sound_font_builder.h"
#include "sound_font_loader.h"
#include "synthesizer.h"

namespace mci {
namespace {

using testing::SoundFontBuilder;
using testing::TrackWriter;

// Program 0 plays instrument "split": one sample below key 60, another above, and a third layered
// over the second for loud notes. Program 1 plays it twice over the upper keys.
SoundFontBuilder layeredFont() {
    SoundFontBuilder builder;
    const std::uint16_t low = builder.sample("low", 200);
    const std::uint16_t high = builder.sample("high", 200);
    const std::uint16_t loud = builder.sample("loud", 200);
    const std::uint16_t split =
        builder.instrument("split", {{low, 0, 59}, {high, 60, 127}, {loud, 60, 127, 100, 127}}, true);
    // A preset zone and an instrument zone both have to answer a note for a voice to start. Here
    // the preset zone takes every note, so the instrument's ranges alone decide.
    builder.preset("single", 0, 0, {{split}});
    builder.preset("doubled", 0, 1, {{split}, {split, 60, 127}});
    return builder;
}

TEST(NoteVoices, ANoteStartsThePairsOfZonesThatAnswerIt) {
    const SoundFontBuilder builder = layeredFont();
    const SoundFont font = builder.font();
    TrackWriter track;
    // Channel 0 selects program 0 and channel 1 program 1. Channel 2 has a note but no program
    // change, and channel 3 does not occur, which gives the last two cases below.
    track.program(0, 0, 0).noteOn(0, 0, 40).program(0, 1, 1).noteOn(0, 1, 70).noteOn(0, 2, 70).endOfTrack(96);
    const MidiReadResult read = parseMidi(testing::midiFile(96, {track}));
    ASSERT_EQ(read.error, Error::None);
    NoteVoiceTable table(font, read.song->sounds, false);
    ASSERT_TRUE(table.counted());
    struct Case {
        const char* name;
        std::uint8_t channel, key, velocity;
        int voices;
    };
    // A velocity of 50 stays below the loud layer's 100, while 110 reaches both layers. In the
    // doubled preset key 70 meets two preset zones with two layers each, so 4 voices; key 40 meets
    // only the first preset zone and the low sample, so 1.
    const Case cases[] = {
        {"a low key", 0, 40, 127, 1},
        {"a soft high key", 0, 70, 50, 1},
        {"a loud high key: two layers", 0, 70, 110, 2},
        {"the doubled preset: each layer twice", 1, 70, 110, 4},
        {"the doubled preset on a low key", 1, 40, 110, 1},
        {"a channel whose program no preset has falls back to program 0", 2, 70, 110, 2},
        {"a channel that selects nothing", 3, 70, 110, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteSpan note;
        note.channel = c.channel;
        note.key = c.key;
        note.velocity = c.velocity;
        EXPECT_EQ(table.of(note).voices, c.voices);
    }
}

TEST(NoteVoices, VoicesAtOnceCountWhileNotesSoundAndRing) {
    const SoundFontBuilder builder = layeredFont();
    const SoundFont font = builder.font();
    // Only the program matters here, so the song has no notes: channel 0 plays the doubled preset,
    // and the spans are made by hand below. At velocity 110 key 40 starts 1 voice and key 70
    // starts 4.
    const MidiReadResult read =
        parseMidi(testing::midiFile(96, {TrackWriter().program(0, 0, 1).endOfTrack()}));
    NoteVoiceTable table(font, read.song->sounds, false);
    const auto note = [](float start, float end, std::uint8_t key) {
        NoteSpan span;
        span.start = start;
        span.end = end;
        span.key = key;
        span.velocity = 110;
        return span;
    };
    // Without a release generator a voice rings 1 ms; the margin adds 100 ms.
    EXPECT_EQ(mostVoicesAtOnce({note(0, 500, 40), note(1000, 1500, 70)}, table), 4);
    // The first note counts until 500 + 1 + 100 = 601 ms. A start at 550 falls within that, so 1 +
    // 4 = 5; the start at 1000 in the line before does not, so the larger note's 4 stood alone.
    EXPECT_EQ(mostVoicesAtOnce({note(0, 500, 40), note(550, 1500, 70)}, table), 5) << "the first still rings";
    // At 150 ms all three notes sound: 4 + 4 + 1.
    EXPECT_EQ(mostVoicesAtOnce({note(0, 500, 70), note(100, 200, 70), note(150, 160, 40)}, table), 9);
    EXPECT_EQ(mostVoicesAtOnce({}, table), 0);
}

TEST(NoteVoices, AsManyVoicesAsABankRequiresWithoutCountingWhenItHasTooManyPairs) {
    SoundFontBuilder builder;
    const std::uint16_t sample = builder.sample("one", 100);
    // One zone more than the table is willing to count, all on the same sample and open to every
    // key and velocity.
    std::vector<SoundFontBuilder::Zone> zones(NoteVoiceTable::kMaxPairs + 1, {sample});
    builder.preset("wide", 0, 0, {{builder.instrument("wide", zones)}});
    const SoundFont font = builder.font();
    const MidiReadResult read =
        parseMidi(testing::midiFile(96, {TrackWriter().noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack()}));
    EXPECT_FALSE(NoteVoiceTable(font, read.song->sounds, false).counted());
    // Without a count the polyphony takes its upper limit, so that no voice is lost to too low a
    // guess.
    EXPECT_EQ(polyphonyFor(*read.song, font), kMaxPolyphony);
}

// The bound against the synthesizer's own count of the voices it sounds, for real songs played
// through on Debian's banks.
class VoiceBoundOnDebianBanks : public ::testing::TestWithParam<const char*> {};

TEST_P(VoiceBoundOnDebianBanks, NoMomentOfARealSongSoundsMoreVoicesThanCounted) {
    const std::string bank = GetParam();
    ASSERT_TRUE(std::filesystem::exists(bank)) << "install the bank's package (scripts/packages-test.txt)";
    for (const char* path : {MCI_TEST_MUSIC, "/usr/share/planetblupi/music/music001.mid"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(std::filesystem::exists(path)) << "install planetblupi-music-midi";
        const MidiReadResult read = readMidiFile(path);
        ASSERT_EQ(read.error, Error::None);
        const MidiSong& song = *read.song;
        // The count and the synthesizer both use this reduced bank, so they are compared over the
        // same zones.
        const SoundFontPart part = buildSoundFontFor({bank}, song.sounds);
        ASSERT_EQ(part.error, Error::None);
        const SoundFontReadResult reduced = readSoundFont(part.bytes);
        ASSERT_TRUE(reduced.font);
        NoteVoiceTable table(*reduced.font, song.sounds, song.hasNonRegisteredParameters);
        const int counted = mostVoicesAtOnce(song.notes, table);

        fluid_settings_t* settings = Synthesizer::newSettings();
        fluid_synth_t* synth = new_fluid_synth(settings);
        addMemorySoundFontLoader(synth, settings);
        const SoundFontLoad load = loadSoundFont(synth, part);
        ASSERT_EQ(load.error, Error::None);
        for (int channel = 0; channel < kMidiChannels; ++channel) {
            // Channels that play without choosing a program get program 0: from bank 128, the
            // percussion bank, on channel 9, and from bank 0 on the others.
            if (song.channelsNeedingDefaultProgram[static_cast<std::size_t>(channel)]) {
                fluid_synth_program_select(synth, channel, load.id, channel == 9 ? 128 : 0, 0);
            }
        }
        fluid_player_t* player = new_fluid_player(synth);
        fluid_player_add_mem(player, song.bytes.data(), song.bytes.size());
        fluid_player_play(player);
        // FluidSynth renders 64 frames at a time, so the voices are read after each of its own
        // blocks.
        constexpr int kBlock = 64;
        std::vector<float> left(kBlock);
        std::vector<float> right(kBlock);
        int most = 0;
        // Three seconds beyond the song's end let the last notes ring out. There are 44.1 frames
        // in a millisecond at 44100 Hz.
        const auto frames = static_cast<std::int64_t>((song.lengthMilliseconds() + 3000) * 44.1);
        for (std::int64_t done = 0; done < frames; done += kBlock) {
            fluid_synth_write_float(synth, kBlock, left.data(), 0, 1, right.data(), 0, 1);
            most = std::max(most, fluid_synth_get_active_voice_count(synth));
        }
        // The player drives the synthesizer, and the synthesizer uses the settings, so they are
        // deleted in that order.
        delete_fluid_player(player);
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        // A silent run would satisfy the bound below without testing it.
        EXPECT_GT(most, 0);
        EXPECT_LE(most, counted);
    }
}

// Two plain banks and one in the sf3 format, whose samples are compressed.
INSTANTIATE_TEST_SUITE_P(DebianBanks, VoiceBoundOnDebianBanks,
                         ::testing::Values("/usr/share/sounds/sf2/TimGM6mb.sf2",
                                           "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                           "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3"));

}  // namespace
}  // namespace mci
