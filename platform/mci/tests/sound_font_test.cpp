/*
 * Checks the SoundFont reader against the writer: a sound model must survive the round trip, and
 * damaged ones must be refused with the expected error. The cases start from smallFont, change
 * either the model before writeSoundFont or the bytes after it, and then call readSoundFont. To
 * damage bytes, tagAt finds a chunk and setNumber overwrites a size. Each test keeps its builder
 * alive while it uses the fonts, because their sample points are views of it.
 */
#include "sound_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "sound_font_builder.h"

namespace mci {
namespace {

using testing::SoundFontBuilder;

// Two samples, two instruments (one with a global zone) and two presets.
SoundFontBuilder smallFont() {
    SoundFontBuilder builder;
    // With 46 points of padding after each sample, low covers points 0 to 300 and high 346 to 546,
    // looping from 446. The data holds 592 points, or 1184 bytes, and the limits tested below
    // depend on that.
    const std::uint16_t low = builder.sample("low", 300);
    const std::uint16_t high = builder.sample("high", 200);
    // The global zone holds one generator and one modulator, and every other instrument zone four
    // generators. The instrument zones therefore start at generators 0, 1, 5 and 9, and the
    // terminal zone at 13.
    const std::uint16_t piano = builder.instrument("piano", {{low, 0, 59}, {high, 60, 127}}, true);
    const std::uint16_t drum = builder.instrument("drum", {{high, 36, 36}});
    builder.preset("Piano", 0, 0, {{piano}});
    builder.preset("Drums", 128, 0, {{drum, 36, 36}});
    return builder;
}

// Gives the first match, or the size of the bytes when there is none, so that a following at()
// throws instead of changing the wrong byte. A chunk's size stands 4 bytes after its tag, its
// content 8 bytes after.
std::size_t tagAt(const std::vector<std::uint8_t>& bytes, std::string_view tag) {
    const auto found = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    return static_cast<std::size_t>(found - bytes.begin());
}

// Writes four bytes, lowest first, as RIFF stores its sizes.
void setNumber(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

TEST(SoundFontReader, ReadsWhatTheWriterWroteRecordForRecord) {
    const SoundFontBuilder builder = smallFont();
    const SoundFont written = builder.font();
    const std::vector<std::uint8_t> bytes = writeSoundFont(written);
    const SoundFontReadResult read = readSoundFont(bytes);
    ASSERT_EQ(read.error, SoundFontError::None) << soundFontErrorText(read.error);
    const SoundFont& font = *read.font;
    // Two presets and the terminal one; the reader keeps terminals in its tables, which lets the
    // font be written again as it is.
    ASSERT_EQ(font.presets.size(), 3U);
    EXPECT_EQ(testing::nameOf(font.presets[1].name), "Drums");
    EXPECT_EQ(font.presets[1].bank, 128);
    EXPECT_EQ(font.presetZones.size(), written.presetZones.size());
    EXPECT_EQ(font.presetGenerators.size(), written.presetGenerators.size());
    EXPECT_EQ(font.instrumentModulators, written.instrumentModulators);
    ASSERT_EQ(font.samples.size(), 3U);
    EXPECT_EQ(font.samples[1].start, written.samples[1].start);
    EXPECT_EQ(font.samples[1].loopStart, written.samples[1].loopStart);
    // Compares the contents, since the two fonts hold their points in different places.
    EXPECT_EQ(testing::bytesOf(font.samplePoints), testing::bytesOf(written.samplePoints));
    EXPECT_TRUE(font.sampleLowBytes.empty());
    // Catches a difference in any field that the checks above leave out.
    EXPECT_EQ(writeSoundFont(font), bytes) << "written again, byte for byte";
}

// A case normally damages one side and passes a function that does nothing for the other.
struct BrokenFont {
    const char* what;
    std::function<void(SoundFont&)> model;                  // applied before writing
    std::function<void(std::vector<std::uint8_t>&)> bytes;  // applied after writing
    SoundFontError error;
};

TEST(SoundFontReader, RefusesEachBrokenFontWithItsOwnError) {
    // Generic, so that it fits both the model and the bytes.
    const auto none = [](auto&) {};
    // Changing one letter of a tag makes the chunk unknown, which the reader skips, so it then
    // counts as missing. The sample headers are three records of 46 bytes; a size of 137 is no
    // whole number of them. The generator index past the table is 14, one more than the terminal
    // zone's 13.
    const BrokenFont cases[] = {
        {"empty", none, [](auto& b) { b.clear(); }, SoundFontError::NotSoundFont},
        {"another form", none, [](auto& b) { b.at(8) = 'X'; }, SoundFontError::NotSoundFont},
        {"form longer than the file", none, [](auto& b) { b.resize(b.size() - 2); },
         SoundFontError::ChunkOverrun},
        {"chunk beyond its list", none, [](auto& b) { setNumber(b, tagAt(b, "ifil") + 4, 1000); },
         SoundFontError::ChunkOverrun},
        {"no tables list", none, [](auto& b) { b.at(tagAt(b, "pdta")) = 'x'; }, SoundFontError::MissingChunk},
        {"no version", none, [](auto& b) { b.at(tagAt(b, "ifil")) = 'x'; }, SoundFontError::MissingChunk},
        {"no sample data", none, [](auto& b) { b.at(tagAt(b, "smpl")) = 'x'; }, SoundFontError::MissingChunk},
        {"no sample headers", none, [](auto& b) { b.at(tagAt(b, "shdr")) = 'x'; },
         SoundFontError::MissingChunk},
        {"version 4", none, [](auto& b) { b.at(tagAt(b, "ifil") + 8) = 4; },
         SoundFontError::UnsupportedVersion},
        {"table of part records", none,  // the last table, one byte short: its pad byte takes the rest
         [](auto& b) { setNumber(b, tagAt(b, "shdr") + 4, 3 * 46 - 1); }, SoundFontError::BadRecordSize},
        {"table without its terminal", [](SoundFont& f) { f.samples.clear(); }, none,
         SoundFontError::BadRecordSize},
        {"low bytes shorter than the points",
         [](SoundFont& f) { f.sampleLowBytes = f.samplePoints.first(10); }, none,
         SoundFontError::BadRecordSize},
        {"presets out of order",
         [](SoundFont& f) {
             // First zones 0, 1, 2 become 1, 0, 2: the first preset would end before it starts.
             f.presets[1].firstZone = 0;
             f.presets[0].firstZone = 1;
         },
         none, SoundFontError::IndexOutOfOrder},
        {"terminal preset short of the zones", [](SoundFont& f) { --f.presets.back().firstZone; }, none,
         SoundFontError::IndexOutOfOrder},
        {"zone generators beyond the table", [](SoundFont& f) { ++f.instrumentZones.back().firstGenerator; },
         none, SoundFontError::IndexOutOfOrder},
        {"zone modulators out of order", [](SoundFont& f) { f.instrumentZones[1].firstModulator = 5; }, none,
         SoundFontError::IndexOutOfOrder},
        {"missing instrument",
         [](SoundFont& f) {
             for (SoundFont::Generator& g : f.presetGenerators) {
                 if (g.operation == SoundFont::kInstrument) {
                     // Instruments 0 and 1 are real and 2 is the terminal record, so the index
                     // lies inside the table yet must be refused.
                     g.amount = 2;
                 }
             }
         },
         none, SoundFontError::IndexOutOfRange},
        {"missing sample",
         [](SoundFont& f) {
             for (SoundFont::Generator& g : f.instrumentGenerators) {
                 if (g.operation == SoundFont::kSampleId) {
                     // Past the whole table, which has two samples and the terminal.
                     g.amount = 7;
                 }
             }
         },
         none, SoundFontError::IndexOutOfRange},
        {"sample end beyond the data", [](SoundFont& f) { f.samples[1].end = 100000; }, none,
         SoundFontError::SampleOutOfRange},
        {"loop beyond the data", [](SoundFont& f) { f.samples[0].loopEnd = 100000; }, none,
         SoundFontError::SampleOutOfRange},
    };
    const SoundFontBuilder builder = smallFont();
    for (const BrokenFont& c : cases) {
        SCOPED_TRACE(c.what);
        // A new model for each case, so that no damage carries over to the next.
        SoundFont font = builder.font();
        c.model(font);
        // Written even when the model is broken: the writer has to let the damage through for the
        // reader to meet it.
        std::vector<std::uint8_t> bytes = writeSoundFont(font);
        c.bytes(bytes);
        const SoundFontReadResult read = readSoundFont(bytes);
        EXPECT_EQ(read.error, c.error) << soundFontErrorText(read.error);
        // A refusal must not hand out a partly read font.
        EXPECT_FALSE(read.font.has_value());
    }
}

TEST(SoundFontReader, SkipsUnknownChunksAndAcceptsRomSamplesOutsideTheData) {
    const SoundFontBuilder builder = smallFont();
    SoundFont font = builder.font();
    font.samples[1].type = SoundFont::kRomSample;
    // Far beyond the 592 points of the data. An ordinary sample here would be out of range, but a
    // ROM sample's points are not in the file.
    font.samples[1].start = 900000;
    font.samples[1].end = 900100;
    // The size says 3, and a pad byte brings the content to an even length. A reader that forgot
    // the pad would look for the next chunk one byte too early.
    const std::vector<std::uint8_t> unknown = {'z', 'z', 'z', 'z', 3, 0, 0, 0, 1, 2, 3, 0};
    std::vector<std::uint8_t> bytes = writeSoundFont(font);
    // The list's own tag and size take the 8 bytes before its type.
    const std::size_t tables = tagAt(bytes, "pdta") - 8;  // before the tables list
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(tables), unknown.begin(), unknown.end());
    // The form's size leaves out its first 8 bytes. Without the update the form would end 12 bytes
    // early and cut into the tables.
    setNumber(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8));
    const SoundFontReadResult read = readSoundFont(bytes);
    ASSERT_EQ(read.error, SoundFontError::None) << soundFontErrorText(read.error);
    EXPECT_EQ(read.font->presets.size(), 3U);
}

// Version 3: a compressed sample's start and end are bytes of the data, its loop points its own.
TEST(SoundFontReader, ChecksCompressedSamplesByTheirBytes) {
    const SoundFontBuilder builder = smallFont();
    // Counts bytes, 1184 here, twice the number of points.
    const std::size_t dataBytes = builder.font().samplePoints.size();
    struct Case {
        const char* what;
        std::function<void(SoundFont::Sample&)> change;
        SoundFontError error;
    };
    const auto bytes = [&](std::size_t n) { return static_cast<std::uint32_t>(n); };
    // Once marked, the second sample covers bytes 692 to 1092. Its end already passes 592, so a
    // check in points would refuse even the unchanged case. An end of 1184 is the last allowed and
    // 1185 the first refused, while a loop end of 1184 passes because loop points are not held to
    // the data's range.
    const Case cases[] = {
        {"as marked", [](SoundFont::Sample&) {}, SoundFontError::None},
        {"ending on the last byte", [&](SoundFont::Sample& s) { s.end = bytes(dataBytes); },
         SoundFontError::None},
        {"loop points past the data", [&](SoundFont::Sample& s) { s.loopEnd = bytes(dataBytes); },
         SoundFontError::None},
        {"ending past the data", [&](SoundFont::Sample& s) { s.end = bytes(dataBytes + 1); },
         SoundFontError::SampleOutOfRange},
        {"ending before its start", [](SoundFont::Sample& s) { s.end = s.start - 1; },
         SoundFontError::SampleOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundFont font = builder.font();
        // Marking comes before the change, or it would double the end that the case sets and shift
        // its loop point.
        testing::markCompressed(font);
        c.change(font.samples[1]);
        const SoundFontReadResult read = readSoundFont(writeSoundFont(font));
        EXPECT_EQ(read.error, c.error) << soundFontErrorText(read.error);
        // The refused cases have no font to look into.
        if (read.font) {
            EXPECT_EQ(read.font->version, 3);
            EXPECT_TRUE(read.font->isCompressed(read.font->samples[1]));
        }
    }
}

}  // namespace
}  // namespace mci
