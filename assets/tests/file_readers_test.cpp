// The readers that check the assets must themselves tell a sound file from a broken one,
// or a passing asset test would mean nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "byte_reader.h"
#include "gif_summary.h"
#include "icon_directory.h"
#include "midi_summary.h"
#include "wave_summary.h"

namespace asset_files {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Takes the characters up to the terminating zero but not the zero itself, so "GIF89a" gives six
// bytes. A string with a zero inside would be cut there.
Bytes Text(const char* text) { return Bytes(text, text + std::char_traits<char>::length(text)); }

// Each cast keeps the lowest eight bits after the shift: 22050 is 0x5622 and becomes 22 56 00 00
// in hexadecimal. U32be gives the same bytes in reverse.
Bytes U32le(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

Bytes U32be(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

struct BrokenCase {
    const char* fault;
    Bytes bytes;
};

// Runs read on each case and goes on after a failure, so one run reports every fault that slips
// through, named by the trace. Only FormatError counts: a read that returns normally or throws
// another type fails the case.
void ExpectEveryCaseRejected(const std::vector<BrokenCase>& cases,
                             const std::function<void(std::span<const std::uint8_t>)>& read) {
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_THROW(read(c.bytes), FormatError);
    }
}

// A 1 x 1 GIF89a with a transparent colour.
const Bytes kGifHead = Join({Text("GIF89a"), {1, 0, 1, 0, 0x80, 0, 0}, {0, 0, 0, 255, 255, 255}});
// Extension introducer, graphic control label, a block length of 4, the flags with the
// transparency bit set, three bytes for delay and colour index, then the zero length that ends the
// sub-blocks.
const Bytes kGifControl = {0x21, 0xF9, 4, 0x01, 0, 0, 0, 0};
// Separator, eight bytes of position and size, flags without a local colour table, the LZW code
// size 2, one sub-block of two bytes and the closing zero length.
const Bytes kGifImage = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0};
const Bytes kGifTrailer = {0x3B};

TEST(GifSummaryTest, ReadsVersionSizeAndTransparency) {
    const GifSummary gif = ReadGifSummary(Join({kGifHead, kGifControl, kGifImage, kGifTrailer}));
    EXPECT_EQ(gif.version, "89a");
    EXPECT_EQ(gif.width, 1);
    EXPECT_EQ(gif.imageCount, 1);
    EXPECT_EQ(gif.extensionCount, 1);
    EXPECT_TRUE(gif.hasTransparentColour);
    // Without the control extension the flag must keep its default, which shows that the true
    // value above comes from the extension.
    EXPECT_FALSE(ReadGifSummary(Join({kGifHead, kGifImage, kGifTrailer})).hasTransparentColour);
}

TEST(GifSummaryTest, RejectsBrokenFiles) {
    // Each case departs from a valid layout at one point. The short colour table, for example,
    // loses two of the six bytes that the flags 0x80 announce, so skipping the table runs past the
    // end.
    ExpectEveryCaseRejected(
        {
            {"PNG signature", Join({Text("\x89PNG\r\n"), {1, 0, 1, 0, 0, 0, 0}, kGifTrailer})},
            {"unknown version", Join({Text("GIF90a"), {1, 0, 1, 0, 0, 0, 0}, kGifTrailer})},
            {"no trailer", Join({kGifHead, kGifImage})},
            {"unknown block", Join({kGifHead, {0x99}, kGifTrailer})},
            {"bytes after trailer", Join({kGifHead, kGifImage, kGifTrailer, {0}})},
            {"short colour table", Bytes(kGifHead.begin(), kGifHead.end() - 2)},
        },
        [](std::span<const std::uint8_t> b) { ReadGifSummary(b); });
}

// Reserved zero, type 2 for a cursor, and one image.
const Bytes kIconHead = {0, 0, 2, 0, 1, 0};
// 32 x 32, hotspot 3, 4, then an image of 4 bytes at offset 22. That offset is the 6-byte header
// plus this 16-byte entry, so a test has to append exactly the image bytes directly after it.
const Bytes kIconEntry = {32, 32, 0, 0, 3, 0, 4, 0, 4, 0, 0, 0, 22, 0, 0, 0};

TEST(IconDirectoryTest, ReadsCursorHotspot) {
    const IconDirectory cursor = ReadIconDirectory(Join({kIconHead, kIconEntry, {1, 2, 3, 4}}));
    EXPECT_EQ(cursor.type, IconFileType::kCursor);
    ASSERT_EQ(cursor.entries.size(), 1u);
    EXPECT_EQ(cursor.entries[0].width, 32);
    EXPECT_EQ(cursor.entries[0].hotspotX, 3);
    EXPECT_EQ(cursor.entries[0].hotspotY, 4);
}

TEST(IconDirectoryTest, RejectsBrokenFiles) {
    // With only two image bytes the file is 24 bytes long, and an image of 4 bytes at offset 22 no
    // longer fits.
    ExpectEveryCaseRejected(
        {
            {"reserved not zero", Join({{1, 0, 1, 0, 1, 0}, kIconEntry, {1, 2, 3, 4}})},
            {"unknown type", Join({{0, 0, 3, 0, 1, 0}, kIconEntry, {1, 2, 3, 4}})},
            {"no images", {0, 0, 1, 0, 0, 0}},
            {"image past the end", Join({kIconHead, kIconEntry, {1, 2}})},
            {"truncated entry", Join({kIconHead, {32, 32, 0}})},
        },
        [](std::span<const std::uint8_t> b) { ReadIconDirectory(b); });
}

// Computes the chunk sizes from the content, so a case is broken only where its test breaks it.
// The RIFF size counts the word WAVE as well as the chunks, hence the 4. No padding byte is added
// after data of odd length.
Bytes Wave(const Bytes& format, const Bytes& data) {
    const Bytes chunks = Join({Text("fmt "), U32le(static_cast<std::uint32_t>(format.size())), format,
                               Text("data"), U32le(static_cast<std::uint32_t>(data.size())), data});
    return Join({Text("RIFF"), U32le(static_cast<std::uint32_t>(chunks.size() + 4)), Text("WAVE"), chunks});
}

// PCM, mono, 22050 Hz, 44100 bytes a second, 2 bytes a frame, 16 bits.
const Bytes kMonoPcm = Join({{1, 0, 1, 0}, U32le(22050), U32le(44100), {2, 0, 16, 0}});

TEST(WaveSummaryTest, ReadsFormatLengthAndSamples) {
    // As little-endian signed 16-bit values the samples are 16, -32768, 32767 and -2. The expected
    // peak of 32768 is the magnitude of the lowest one, which does not itself fit in a signed
    // 16-bit number.
    const WaveSummary wave = ReadWaveSummary(Wave(kMonoPcm, {0x10, 0, 0x00, 0x80, 0xFF, 0x7F, 0xFE, 0xFF}));
    EXPECT_EQ(wave.formatTag, 1);
    EXPECT_EQ(wave.sampleRate, 22050);
    EXPECT_EQ(wave.frameCount, 4u);
    EXPECT_EQ(wave.peak, 32768);
    EXPECT_EQ(wave.firstSample, 16);
    EXPECT_EQ(wave.lastSample, -2);
}

TEST(WaveSummaryTest, RejectsBrokenFiles) {
    const Bytes good = Wave(kMonoPcm, {0, 0, 0, 0});
    Bytes wrongSize = good;
    // Byte 4 is the low byte of the RIFF size. The right value is 40: 4 for WAVE, 24 for the fmt
    // chunk and 12 for the data chunk.
    wrongSize[4] = 99;
    Bytes rifx = good;
    rifx[3] = 'X';
    ExpectEveryCaseRejected(
        {
            {"RIFX", rifx},
            {"RIFF size not the file size", wrongSize},
            {"no data chunk", Join({Text("RIFF"), U32le(28), Text("WAVEfmt "), U32le(16), kMonoPcm})},
            {"half a frame", Wave(kMonoPcm, {0, 0, 0})},
            {"short fmt chunk", Wave({1, 0, 1, 0}, {0, 0})},
            {"chunk past the end", Join({Text("RIFF"), U32le(12), Text("WAVEdata"), U32le(100)})},
        },
        [](std::span<const std::uint8_t> b) { ReadWaveSummary(b); });
}

// Builds a format 1 file with a single MTrk chunk and a division of 0x01E0, which is 480 ticks a
// quarter note. trackCount changes only the number announced in the header, so a test can promise
// more tracks than there are.
Bytes Midi(const Bytes& track, std::uint16_t trackCount = 1) {
    return Join({Text("MThd"),
                 U32be(6),
                 {0, 1, 0, static_cast<std::uint8_t>(trackCount), 0x01, 0xE0},
                 Text("MTrk"),
                 U32be(static_cast<std::uint32_t>(track.size())),
                 track});
}

// One second a quarter note; a note of one quarter with a running-status note-off, then the end a quarter
// later.
const Bytes kTempo = {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40};
// Note-on for channel index 9 with velocity 0x64. The delta 0x83 0x60 is 3 * 128 + 96 = 480 ticks,
// and the next two bytes reuse status 0x99 with velocity 0, which ends the note.
const Bytes kNote = {0x00, 0x99, 0x24, 0x64, 0x83, 0x60, 0x24, 0x00};
const Bytes kEnd = {0x83, 0x60, 0xFF, 0x2F, 0x00};

TEST(MidiSummaryTest, ConvertsTicksToSecondsThroughTheTempoMap) {
    const MidiSummary midi = ReadMidiSummary(Midi(Join({kTempo, kNote, kEnd})));
    EXPECT_EQ(midi.format, 1);
    EXPECT_EQ(midi.division, 480);
    // Two deltas of 480 give tick 960, and at 1,000,000 microseconds a quarter note those two
    // quarters last 2 seconds. The default tempo would give 1 second, so the result depends on the
    // tempo event being applied.
    EXPECT_EQ(midi.lastTick, 960u);
    EXPECT_DOUBLE_EQ(midi.seconds, 2.0);
    EXPECT_EQ(midi.tempoEvents, 1);
    EXPECT_EQ(midi.channelsWithNotes, std::set<int>{9});
}

TEST(MidiSummaryTest, RejectsBrokenFiles) {
    const Bytes good = Midi(Join({kTempo, kNote, kEnd}));
    Bytes longHeader = good;
    // The header length takes bytes 4 to 7, high byte first, so byte 7 turns 6 into 7.
    longHeader[7] = 7;
    Bytes longChunk = good;
    // The track chunk starts at byte 14, after the 14-byte header chunk, and its length ends at
    // byte 21. One more than the true length asks for a byte that is not there.
    longChunk[21] = static_cast<std::uint8_t>(longChunk[21] + 1);
    ExpectEveryCaseRejected(
        {
            {"header length 7", longHeader},
            {"chunk longer than the file", longChunk},
            {"two tracks announced, one present", Midi(Join({kTempo, kNote, kEnd}), 2)},
            {"five-byte delta time", Midi(Join({{0x80, 0x80, 0x80, 0x80, 0x00, 0x99, 0x24, 0x64}, kEnd}))},
            {"data byte without running status", Midi(Join({{0x00, 0x24, 0x64}, kEnd}))},
            {"status byte as data", Midi(Join({{0x00, 0x99, 0x24, 0x99}, kEnd}))},
            {"tempo of zero", Midi(Join({{0x00, 0xFF, 0x51, 0x03, 0, 0, 0}, kEnd}))},
            {"meta longer than the track", Midi({0x00, 0xFF, 0x01, 0x20, 'a'})},
            {"no End of Track", Midi(Join({kTempo, kNote}))},
            {"events after End of Track", Midi(Join({kTempo, kEnd, kNote}))},
            {"bytes after the last track", Join({good, {0}})},
        },
        [](std::span<const std::uint8_t> b) { ReadMidiSummary(b); });
}

}  // namespace
}  // namespace asset_files
