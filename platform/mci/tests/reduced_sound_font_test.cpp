/*
 * Reduces small SoundFonts built in memory to the part a song needs and checks what the copy
 * holds. A song is written as MIDI bytes and parsed, and its sounds go to reducedSoundFont
 * together with the font; where the contents matter, the result is read back with readSoundFont,
 * so the copy must also be a file the reader accepts. bandFont supplies the usual font, and its
 * sample order matters, since tests find "piano high" by its index. The remaining tests cover an
 * empty result, at size limits or when the copy would outgrow the bank, and the size arithmetic
 * itself.
 */
#include "reduced_sound_font.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "hostile_files.h"
#include "midi_file.h"
#include "midi_writer.h"
#include "sound_font_builder.h"

namespace mci {
namespace {

using testing::SoundFontBuilder;
using testing::TrackWriter;

// A General MIDI font in small: one sample per zone, named after what plays it.
SoundFontBuilder bandFont() {
    SoundFontBuilder b;
    // Samples are numbered in the order of these calls. Braced lists are evaluated left to right,
    // so "piano low" is sample 0 and "piano high" sample 1; tests below index samples[1], so a
    // sample added before them would break those.
    const auto sample = [&b](const char* name) { return b.sample(name, 64); };
    // The keyboard splits at 60: key 40 reaches only the low sample, key 70 only the high one. The
    // last argument gives the instrument a global zone, which a reduction must carry along with
    // whichever zone it keeps.
    const std::uint16_t piano =
        b.instrument("piano", {{sample("piano low"), 0, 59}, {sample("piano high"), 60, 127}}, true);
    const std::uint16_t organ = b.instrument("organ", {{sample("organ")}});
    const std::uint16_t organ8 = b.instrument("organ 8", {{sample("organ 8")}});
    // Both zones cover all keys and differ only in velocity, 0 to 63 and 64 to 127, so a note at
    // velocity 100 must leave the quiet sample out.
    const std::uint16_t soft =
        b.instrument("soft", {{sample("soft quiet"), 0, 127, 0, 63}, {sample("soft loud"), 0, 127, 64, 127}});
    // The drum zones leave gaps on purpose of key range: keys 35 and 36 give the kick, 38 the
    // snare, 42 the hat, and a key such as 37 reaches no sample.
    const std::uint16_t kit =
        b.instrument("kit", {{sample("kick"), 35, 36}, {sample("snare"), 38, 38}, {sample("hat"), 42, 42}});
    const std::uint16_t brushes = b.instrument("brushes", {{sample("brush")}});
    b.preset("Piano", 0, 0, {{piano}});
    b.preset("Soft", 0, 1, {{soft}});
    b.preset("Organ", 0, 5, {{organ}});
    // Shares program 5 with "Organ" and differs only in bank, so a bank select shows in the
    // result.
    b.preset("Organ 8", 8, 5, {{organ8}});
    b.preset("Kit", 128, 0, {{kit}});
    b.preset("Brushes", 128, 40, {{brushes, 0, 127}});
    return b;
}

// What a reduced font holds, as sets: the order of the records and any duplicates don't show in a
// comparison. Tests that care about either look at the font's own lists instead.
struct Kept {
    std::set<std::pair<int, int>> presets;  // bank, program
    std::set<std::string> samples;
};

// Parses the song, reduces bandFont for its sounds and reads the copy back. If there is no
// reduction, an empty byte list is read instead, and the checks record the failure without ending
// the calling test's loop over its cases.
Kept keptBy(const testing::Bytes& song) {
    const MidiReadResult midi = parseMidi(song);
    EXPECT_EQ(midi.error, Error::None);
    const SoundFontBuilder builder = bandFont();
    const std::vector<std::uint8_t> whole = builder.file();
    const SoundFontReadResult font = readSoundFont(whole);
    EXPECT_EQ(font.error, SoundFontError::None);
    const std::optional<std::vector<std::uint8_t>> reduced = reducedSoundFont(*font.font, midi.song->sounds);
    EXPECT_TRUE(reduced.has_value());
    const SoundFontReadResult read = readSoundFont(reduced.value_or(std::vector<std::uint8_t>{}));
    EXPECT_EQ(read.error, SoundFontError::None) << soundFontErrorText(read.error);
    Kept kept;
    if (read.font) {
        // A SoundFont's preset list ends with a terminal record that is no preset, so the last
        // entry is skipped. Writing the bound as i + 1 < size also keeps an empty list from
        // wrapping below zero.
        for (std::size_t i = 0; i + 1 < read.font->presets.size(); ++i) {
            kept.presets.emplace(read.font->presets[i].bank, read.font->presets[i].program);
        }
        for (std::size_t i = 0; i + 1 < read.font->samples.size(); ++i) {
            kept.samples.emplace(testing::nameOf(read.font->samples[i].name));
        }
    }
    return kept;
}

// Closes the track and wraps it as a one-track file at 96 ticks a quarter note. It works on a copy
// because endOfTrack appends to the writer, which is const here.
testing::Bytes song(const TrackWriter& track) {
    TrackWriter copy = track;
    return testing::midiFile(96, {copy.endOfTrack()});
}

// Starts a track with a bank select, to which the caller chains further events.
TrackWriter bank(std::uint8_t channel, std::uint8_t number) {
    TrackWriter t;
    // Control change 0 carries the bank number, and the status byte holds the channel in its low
    // four bits: bank(9, 8) writes B9 00 08.
    t.event(0, {static_cast<std::uint8_t>(0xB0 | channel), 0, number});
    return t;
}

struct ReductionCase {
    const char* what;
    testing::Bytes song;
    Kept expected;
};

TEST(ReducedSoundFont, KeepsWhatTheSynthesizerCanSelectAndTheNotesReach) {
    // Channels count from 0, so 9 is the drum channel, and noteOn uses velocity 100 unless told
    // otherwise. The expected presets are pairs of bank and program. For example, program 7 is not
    // in bandFont, so the channel falls back to (0, 0), and key 70 lies in 60 to 127, which leaves
    // "piano high" alone. After system exclusive, key 36 on channel 2 is looked up in the default
    // piano, the organ and the drum kit, giving "piano low", "organ" and "kick".
    const ReductionCase cases[] = {
        {"a low note on the default piano",
         song(TrackWriter().noteOn(0, 0, 40).noteOff(10, 0, 40)),
         {{{0, 0}}, {"piano low"}}},
        {"low and high notes",
         song(TrackWriter().noteOn(0, 0, 40).noteOn(0, 0, 70)),
         {{{0, 0}}, {"piano low", "piano high"}}},
        {"a program that sounds nothing keeps its preset without samples",
         song(TrackWriter().program(0, 3, 5)),
         {{{0, 5}}, {}}},
        {"a missing program falls back to bank 0 program 0",
         song(TrackWriter().program(0, 0, 7).noteOn(0, 0, 70)),
         {{{0, 0}}, {"piano high"}}},
        {"a bank select keeps both banks",
         song(bank(0, 8).program(0, 0, 5).noteOn(0, 0, 60)),
         {{{0, 5}, {8, 5}}, {"organ", "organ 8"}}},
        {"a missing bank falls back to bank 0",
         song(bank(0, 3).program(0, 0, 5).noteOn(0, 0, 60)),
         {{{0, 5}}, {"organ"}}},
        {"a loud note reaches only the loud zone",
         song(TrackWriter().program(0, 0, 1).noteOn(0, 0, 60, 100)),
         {{{0, 1}}, {"soft loud"}}},
        {"the drum channel plays drums of the notes it plays",
         song(TrackWriter().noteOn(0, 9, 36).noteOn(0, 9, 42)),
         {{{128, 0}}, {"kick", "hat"}}},
        {"the drum channel ignores bank selects",
         song(bank(9, 8).program(0, 9, 40).noteOn(0, 9, 38)),
         {{{128, 40}}, {"brush"}}},
        {"a missing kit falls back to the standard kit",
         song(TrackWriter().program(0, 9, 25).noteOn(0, 9, 38)),
         {{{128, 0}}, {"snare"}}},
        {"after system exclusive any channel may play defaults and drums",
         song(TrackWriter()
                  .event(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7})
                  .program(0, 2, 5)
                  .noteOn(0, 2, 36)),
         {{{0, 0}, {0, 5}, {128, 0}}, {"piano low", "organ", "kick"}}},
        {"nothing to play keeps nothing", song(TrackWriter().tempo(0, 500000)), {{}, {}}},
    };
    for (const ReductionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Kept kept = keptBy(c.song);
        // The sets must be equal, so a preset or sample kept needlessly fails just as a missing
        // one does.
        EXPECT_EQ(kept.presets, c.expected.presets);
        EXPECT_EQ(kept.samples, c.expected.samples);
    }
}

TEST(ReducedSoundFont, KeptSamplesKeepTheirPointsLoopsAndGlobalZones) {
    const SoundFontBuilder builder = bandFont();
    const SoundFont whole = builder.font();
    const MidiReadResult midi = parseMidi(song(TrackWriter().noteOn(0, 0, 70)));
    ASSERT_TRUE(midi.song.has_value());
    const std::optional<std::vector<std::uint8_t>> reduced = reducedSoundFont(whole, midi.song->sounds);
    ASSERT_TRUE(reduced.has_value());
    const SoundFontReadResult read = readSoundFont(*reduced);
    ASSERT_TRUE(read.font.has_value());
    const SoundFont& font = *read.font;
    // One sample and the terminal record.
    ASSERT_EQ(font.samples.size(), 2U);
    const SoundFont::Sample& kept = font.samples[0];
    const SoundFont::Sample& original = whole.samples[1];  // "piano high"
    ASSERT_EQ(testing::nameOf(original.name), "piano high");
    // The copy drops "piano low", so absolute positions may move; only the length and the loop's
    // distances from the start have to survive.
    EXPECT_EQ(kept.end - kept.start, original.end - original.start);
    EXPECT_EQ(kept.loopStart - kept.start, original.loopStart - original.start);
    EXPECT_EQ(kept.loopEnd - kept.start, original.loopEnd - original.start);
    const std::vector<std::uint8_t> keptPoints = testing::bytesOf(font.samplePoints);
    const std::vector<std::uint8_t> wholePoints = testing::bytesOf(whole.samplePoints);
    // Points are 16 bits wide, so a point's position is doubled to give its byte offset.
    EXPECT_TRUE(std::equal(keptPoints.begin() + 2 * std::ptrdiff_t{kept.start},
                           keptPoints.begin() + 2 * std::ptrdiff_t{kept.end},
                           wholePoints.begin() + 2 * std::ptrdiff_t{original.start}));
    // The piano's global zone stays first, with its generator and modulator.
    ASSERT_EQ(font.instruments.size(), 2U);
    ASSERT_EQ(font.instrumentZones.size(), 3U) << "global zone, the high zone, terminal";
    // The piano is the first instrument in the whole font, so its global zone's generator and
    // modulator are entry 0 there.
    EXPECT_EQ(font.instrumentGenerators[font.instrumentZones[0].firstGenerator].operation,
              whole.instrumentGenerators[0].operation);
    EXPECT_EQ(font.instrumentModulators[0], whole.instrumentModulators[0]);
}

TEST(ReducedSoundFont, SamplePointsInAnyOrderKeepTheirDistances) {
    SoundFontBuilder builder;
    // Puts 50 points that no preset uses ahead of the sample under test, so the kept one can't
    // already lie at position 0 in the whole font.
    builder.sample("unused", 50);
    const std::uint16_t odd = builder.sample("odd", 60);
    builder.preset("Odd", 0, 0, {{builder.instrument("odd", {{odd}})}});
    SoundFont whole = builder.font();
    SoundFont::Sample& sample = whole.samples[odd];
    std::swap(sample.start, sample.loopEnd);  // the loop's end comes first, the start last
    const MidiReadResult midi = parseMidi(song(TrackWriter().noteOn(0, 0, 60)));
    ASSERT_TRUE(midi.song.has_value());
    const std::optional<std::vector<std::uint8_t>> reduced = reducedSoundFont(whole, midi.song->sounds);
    ASSERT_TRUE(reduced.has_value());
    const SoundFontReadResult read = readSoundFont(*reduced);
    ASSERT_EQ(read.error, SoundFontError::None) << soundFontErrorText(read.error);
    ASSERT_EQ(read.font->samples.size(), 2U);
    const SoundFont::Sample& kept = read.font->samples[0];
    // The lowest of the four positions, not the start, becomes 0 in the copy. The differences
    // below are unsigned and are therefore taken from that lowest position, which keeps them from
    // wrapping.
    EXPECT_EQ(kept.loopEnd, 0U);
    EXPECT_EQ(kept.start - kept.loopEnd, sample.start - sample.loopEnd);
    EXPECT_EQ(kept.end - kept.loopEnd, sample.end - sample.loopEnd);
    EXPECT_EQ(kept.loopStart - kept.loopEnd, sample.loopStart - sample.loopEnd);
}

// One bank whose samples share a recording: headers is the number of samples, and a step of 0
// gives them all one range while 400 makes the ranges overlap.
struct SharedCase {
    const char* what;
    std::uint16_t headers;
    std::uint32_t points;
    std::uint32_t step;
};

// Banks share one recording between samples; each stretch of it is copied once, so one note that
// reaches every sample costs the recording once and never more than the bank.
TEST(ReducedSoundFont, SamplesSharingPointsShareThemInTheCopy) {
    const SharedCase cases[] = {
        {"200 samples over one range", 200, 100000, 0},
        {"200 samples over overlapping ranges", 200, 100000, 400},
    };
    const MidiReadResult midi = parseMidi(song(TrackWriter().noteOn(0, 0, 60)));
    ASSERT_TRUE(midi.song.has_value());
    for (const SharedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SoundFontBuilder builder = testing::sharedRecordingFont(c.headers, c.points, c.step);
        const SoundFont whole = builder.font();
        const std::optional<std::vector<std::uint8_t>> reduced = reducedSoundFont(whole, midi.song->sounds);
        ASSERT_TRUE(reduced.has_value());
        EXPECT_LE(reduced->size(), soundFontFileSize(whole));
        const SoundFontReadResult read = readSoundFont(*reduced);
        ASSERT_EQ(read.error, SoundFontError::None) << soundFontErrorText(read.error);
        ASSERT_EQ(read.font->samples.size(), whole.samples.size()) << "every sample kept";
        EXPECT_EQ(read.font->samplePoints.size(), whole.samplePoints.size()) << "the recording, once";
        for (std::size_t i = 0; i + 1 < whole.samples.size(); ++i) {
            // The whole recording is kept, so nothing before a sample is dropped and the positions
            // stay equal in absolute terms, not just relative to each other.
            EXPECT_EQ(read.font->samples[i].start, whole.samples[i].start);
            EXPECT_EQ(read.font->samples[i].loopEnd, whole.samples[i].loopEnd);
        }
    }
}

TEST(ReducedSoundFont, ABankThatTheCopyWouldOutgrowGivesNothing) {
    // No sample data at all: the copy needs the silence the synthesizer reads, and would be larger.
    SoundFontBuilder builder;
    // A preset without zones, in a font to which no sample was added.
    builder.preset("Empty", 0, 0, {});
    const MidiReadResult midi = parseMidi(song(TrackWriter().tempo(0, 500000)));
    ASSERT_TRUE(midi.song.has_value());
    EXPECT_FALSE(reducedSoundFont(builder.font(), midi.song->sounds).has_value());
}

// The synthesizer finds only the last preset of a bank and program in the file
// (RenderComparison.OfPresetsOfOneProgramTheReducedBankKeepsTheOneThatPlays); the others never play.
TEST(ReducedSoundFont, OfPresetsOfOneBankAndProgramOnlyTheLastIsKept) {
    SoundFontBuilder builder;
    for (const char* name : {"first", "second", "last"}) {
        builder.preset(name, 0, 0, {{builder.instrument(name, {{builder.sample(name, 64)}})}});
    }
    // A different program, played on channel 1, shows that dropping duplicates leaves other
    // presets alone.
    builder.preset("organ", 0, 5, {{builder.instrument("organ", {{builder.sample("organ", 64)}})}});
    const MidiReadResult midi =
        parseMidi(song(TrackWriter().noteOn(0, 0, 60).program(0, 1, 5).noteOn(0, 1, 60)));
    ASSERT_TRUE(midi.song.has_value());
    const std::optional<std::vector<std::uint8_t>> reduced =
        reducedSoundFont(builder.font(), midi.song->sounds);
    ASSERT_TRUE(reduced.has_value());
    const SoundFontReadResult read = readSoundFont(*reduced);
    ASSERT_TRUE(read.font.has_value());
    std::vector<std::string_view> presets;
    for (std::size_t i = 0; i + 1 < read.font->presets.size(); ++i) {
        presets.push_back(testing::nameOf(read.font->presets[i].name));
    }
    EXPECT_EQ(presets, (std::vector<std::string_view>{"last", "organ"}));
    EXPECT_EQ(read.font->samples.size(), 3U) << "the last one's and the organ's, and the terminal";
}

// Past these the synthesizer's loader takes seconds to minutes; at them the bank is kept whole.
TEST(ReducedSoundFont, ABankPastTheLimitsOfWhatTheSynthesizerLoadsQuicklyGivesNothing) {
    // A way to build a font with a given count of one kind of record, and the highest count that
    // may still be reduced.
    struct LimitCase {
        const char* what;
        SoundFontBuilder (*font)(std::uint16_t count);
        std::size_t limit;
    };
    const LimitCase cases[] = {
        {"instruments", testing::manyInstrumentsFont, kMaxReducedInstruments},
        {"zones", testing::sharedSampleZonesFont, kMaxReducedZones},
        {"samples", testing::manySamplesFont, kMaxReducedSamples},
    };
    const MidiReadResult midi = parseMidi(song(TrackWriter().noteOn(0, 0, 60)));
    ASSERT_TRUE(midi.song.has_value());
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::size_t count : {c.limit, c.limit + 1}) {
            // The builders take 16-bit counts, so limit + 1 has to fit in 16 bits; a larger limit
            // would be cut here and build a much smaller font.
            const SoundFontBuilder builder = c.font(static_cast<std::uint16_t>(count));
            const SoundFont whole = builder.font();
            EXPECT_EQ(reducedSoundFont(whole, midi.song->sounds).has_value(), count == c.limit) << count;
        }
    }
    // Presets: one at each program of the first banks, all of which the song selects.
    for (const std::size_t count : {kMaxReducedPresets, kMaxReducedPresets + 1}) {
        SCOPED_TRACE(count);
        SoundFontBuilder builder;
        // Gives the font some sample data, since a bank with none yields no copy for a different
        // reason, as the test of the outgrown bank shows.
        builder.sample("silence", 64);
        for (std::size_t i = 0; i < count; ++i) {
            // Fills 128 programs before moving to the next bank: i = 300 becomes bank 2, program
            // 44.
            builder.preset("program", static_cast<std::uint16_t>(i / 128),
                           static_cast<std::uint16_t>(i % 128), {});
        }
        // Sets the sounds directly instead of parsing a song: with all programs and banks marked
        // on channel 0, the presets are all selected, and having no zones they add nothing to the
        // other limits.
        SongSounds sounds;
        sounds.channels[0].programs.set();
        sounds.channels[0].banks.set();
        EXPECT_EQ(reducedSoundFont(builder.font(), sounds).has_value(), count == kMaxReducedPresets);
    }
}

TEST(ReducedSoundFont, SizesPastFourGibibytesAreCountedNotWrapped) {
    const SoundFontBuilder builder = bandFont();
    const SoundFont font = builder.font();
    // 5 GiB is 5368709120, which would wrap to 1 GiB in 32 bits and pass as a small file. The size
    // is only a number passed in, so no such memory is needed.
    const std::uint64_t huge = std::uint64_t{5} << 30U;
    // Only the sample data's share of the size may change, so the font's own is taken out and the
    // huge one put in.
    EXPECT_EQ(soundFontFileSize(font, huge, 0), soundFontFileSize(font) - font.samplePoints.size() + huge);
    EXPECT_GT(soundFontFileSize(font, huge, 0), kMaxSoundFontFileSize);
}

// Version 3: a compressed sample's bytes are copied as they are, its loop points stay relative.
TEST(ReducedSoundFont, CompressedSamplesKeepTheirBytesAndLoops) {
    const SoundFontBuilder builder = bandFont();
    SoundFont whole = builder.font();
    testing::markCompressed(whole);
    // Goes through a written file, so the reduction starts from a compressed font as the reader
    // delivers it.
    const std::vector<std::uint8_t> file = writeSoundFont(whole);
    const SoundFontReadResult source = readSoundFont(file);
    ASSERT_EQ(source.error, SoundFontError::None) << soundFontErrorText(source.error);
    const MidiReadResult midi = parseMidi(song(TrackWriter().noteOn(0, 0, 70)));
    ASSERT_TRUE(midi.song.has_value());
    const std::optional<std::vector<std::uint8_t>> reduced =
        reducedSoundFont(*source.font, midi.song->sounds);
    ASSERT_TRUE(reduced.has_value());
    const SoundFontReadResult read = readSoundFont(*reduced);
    ASSERT_EQ(read.error, SoundFontError::None) << soundFontErrorText(read.error);
    EXPECT_EQ(read.font->version, 3);
    ASSERT_EQ(read.font->samples.size(), 2U);
    const SoundFont::Sample& kept = read.font->samples[0];
    const SoundFont::Sample& original = source.font->samples[1];  // "piano high"
    EXPECT_EQ(kept.end - kept.start, original.end - original.start);
    // Compared directly, unlike in the uncompressed test: a compressed sample's loop points count
    // from its own start, so moving its data must not shift them.
    EXPECT_EQ(kept.loopStart, original.loopStart);
    EXPECT_EQ(kept.loopEnd, original.loopEnd);
    const std::vector<std::uint8_t> keptBytes = testing::bytesOf(read.font->samplePoints);
    const std::vector<std::uint8_t> sourceBytes = testing::bytesOf(source.font->samplePoints);
    // For compressed samples start and end are byte offsets, so they are not doubled here.
    EXPECT_TRUE(std::equal(keptBytes.begin() + kept.start, keptBytes.begin() + kept.end,
                           sourceBytes.begin() + original.start));
}

}  // namespace
}  // namespace mci
