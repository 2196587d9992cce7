/*
 * Builds RIFF/WAVE files in memory and checks what WaveReader makes of them. The string builders
 * nest: little-endian fields go into chunks, chunks into a RIFF body, and Open writes the result
 * to a temporary file that the reader takes over. ReadAll then drains the reader, so that a case
 * can compare both the format and the joined samples. One table holds files that must open,
 * another those that must give null; the remaining tests cover small blocks and paths that cannot
 * be opened.
 */
#include "wave_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace sound {
namespace {

// Lowest byte first, cut to the given width: 22050 is 0x5622, so two bytes give 0x22, then 0x56.
std::string LittleEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
    }
    return out;
}

std::string Chunk(const std::string& id, const std::string& body) {
    // The size field leaves out the pad byte: "INFOx" is declared as 5 and followed by a zero,
    // which the reader must skip to find the next header.
    std::string chunk = id + LittleEndian(static_cast<std::uint32_t>(body.size()), 4) + body;
    if (body.size() % 2 == 1) {
        chunk.push_back('\0');
    }
    return chunk;
}

// A "fmt " chunk; its block size that of a frame unless given.
std::string FmtChunk(std::uint32_t tag, std::uint32_t channels, std::uint32_t rate, std::uint32_t bits,
                     std::optional<std::uint32_t> blockAlign = std::nullopt, const std::string& extra = "") {
    // Two channels of 16 bits give 4. The byte rate below follows from this too, but the reader
    // does not check that field.
    const std::uint32_t align = blockAlign.value_or(channels * bits / 8);
    return Chunk("fmt ", LittleEndian(tag, 2) + LittleEndian(channels, 2) + LittleEndian(rate, 4) +
                             LittleEndian(rate * align, 4) + LittleEndian(align, 2) + LittleEndian(bits, 2) +
                             extra);
}

std::string Riff(const std::string& chunks, const std::string& magic = "RIFF",
                 const std::string& form = "WAVE") {
    // The declared size covers the form's 4 bytes and the chunks, not the magic or the size field
    // itself.
    return magic + LittleEndian(static_cast<std::uint32_t>(4 + chunks.size()), 4) + form + chunks;
}

// A data chunk that says it holds declared bytes, followed by only the bytes given.
std::string CutData(std::uint32_t declared, const std::string& bytes) {
    return "data" + LittleEndian(declared, 4) + bytes;
}

// Whole frames in each format paired with it: four of 16-bit mono or 8-bit stereo, two of 16-bit
// stereo. No byte is zero, which would end the string early.
const std::string kSamples = "\x01\x02\x03\x04\x05\x06\x07\x08";

std::unique_ptr<WaveReader> Open(const std::string& bytes) {
    WaveReader::File file(std::tmpfile());
    EXPECT_TRUE(file);
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
    // The reader starts at the current position, and C requires a reposition between writing a
    // stream and reading it.
    std::rewind(file.get());
    return WaveReader::open(std::move(file));
}

std::string ReadAll(WaveReader& reader, std::size_t framesAtATime) {
    std::vector<char> block(framesAtATime * reader.format().frameBytes());
    std::string all;
    // A block may come back part full, so only 0 ends the loop, and only the bytes of counted
    // frames are kept.
    while (const std::size_t frames = reader.read(block.data(), framesAtATime)) {
        all.append(block.data(), frames * reader.format().frameBytes());
    }
    return all;
}

struct GoodCase {
    const char* name;
    std::string file;
    WaveFormat format;
    std::string samples;
};

TEST(WaveReaderTest, GoodFilesGiveTheirFormatAndTheirWholeFrames) {
    const std::string mono16 = FmtChunk(1, 1, 22050, 16);
    const std::string stereo8 = FmtChunk(1, 2, 11025, 8);
    const std::string stereo16 = FmtChunk(1, 2, 48000, 16);
    const std::string withExtension = FmtChunk(1, 1, 22050, 16, std::nullopt, LittleEndian(0, 2));
    const std::vector<GoodCase> cases = {
        {"16-bit mono", Riff(mono16 + Chunk("data", kSamples)), {1, 16, 22050}, kSamples},
        {"8-bit stereo", Riff(stereo8 + Chunk("data", kSamples)), {2, 8, 11025}, kSamples},
        {"16-bit stereo", Riff(stereo16 + Chunk("data", kSamples)), {2, 16, 48000}, kSamples},
        {"8-bit mono, odd length", Riff(FmtChunk(1, 1, 8000, 8) + Chunk("data", "abc")), {1, 8, 8000}, "abc"},
        {"fmt with an extension size",
         Riff(withExtension + Chunk("data", kSamples)),
         {1, 16, 22050},
         kSamples},
        {"unknown chunks, one of odd size, before and after fmt",
         Riff(Chunk("LIST", "INFOx") + mono16 + Chunk("fact", "1234") + Chunk("data", kSamples)),
         {1, 16, 22050},
         kSamples},
        {"chunks after the data",
         Riff(mono16 + Chunk("data", kSamples) + Chunk("LIST", "zz")),
         {1, 16, 22050},
         kSamples},
        {"zero-length data", Riff(mono16 + Chunk("data", "")), {1, 16, 22050}, ""},
        {"data cut short within a frame",
         Riff(mono16 + CutData(100, "\x01\x02\x03\x04\x05")),
         {1, 16, 22050},
         "\x01\x02\x03\x04"},
        {"stereo data cut short within a frame",
         Riff(stereo16 + CutData(64, kSamples + "\x09\x0A")),
         {2, 16, 48000},
         kSamples},
        {"data length not a whole number of frames",
         Riff(mono16 + Chunk("data", "\x01\x02\x03")),
         {1, 16, 22050},
         "\x01\x02"},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<WaveReader> reader = Open(c.file);
        // The checks below dereference the reader, so a null one ends the whole test, later cases
        // included.
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->format(), c.format);
        EXPECT_EQ(ReadAll(*reader, 64), c.samples);
    }
}

TEST(WaveReaderTest, BrokenFilesAreRefused) {
    const std::string good = FmtChunk(1, 1, 22050, 16);
    const std::string data = Chunk("data", kSamples);
    // The cuts are in bytes: 10 stops inside the 12-byte RIFF header; 12 + 8 + 10 keeps that
    // header, the fmt chunk's header and 10 of its 16 bytes; substr(8, 14) drops the chunk's id
    // and size and leaves a 14-byte body.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not RIFF", Riff(good + data, "RIFX")},
        {"not WAVE", Riff(good + data, "RIFF", "AVI ")},
        {"cut short in the RIFF header", Riff(good + data).substr(0, 10)},
        {"no fmt", Riff(data)},
        {"data before fmt", Riff(data + good)},
        {"no data", Riff(good)},
        {"cut short within fmt", Riff(good).substr(0, 12 + 8 + 10)},
        {"fmt too short", Riff(Chunk("fmt ", good.substr(8, 14)) + data)},
        {"floating-point samples", Riff(FmtChunk(3, 1, 22050, 32) + data)},
        {"extensible format tag", Riff(FmtChunk(0xFFFE, 1, 22050, 16) + data)},
        {"compressed format tag", Riff(FmtChunk(2, 1, 22050, 4) + data)},
        {"24-bit samples", Riff(FmtChunk(1, 1, 22050, 24) + data)},
        {"12-bit samples", Riff(FmtChunk(1, 1, 22050, 12, 2) + data)},
        {"no channels", Riff(FmtChunk(1, 0, 22050, 16, 2) + data)},
        {"three channels", Riff(FmtChunk(1, 3, 22050, 16) + data)},
        {"rate 0", Riff(FmtChunk(1, 1, 0, 16) + data)},
        {"block size not that of a frame", Riff(FmtChunk(1, 2, 22050, 16, 2) + data)},
        {"unknown chunk longer than the file", Riff(good + "LIST" + LittleEndian(1000, 4) + "abc")},
    };
    for (const auto& [name, file] : cases) {
        EXPECT_EQ(Open(file), nullptr) << name;
    }
}

TEST(WaveReaderTest, SamplesReadInSmallBlocksAreTheWholeData) {
    std::string samples;
    for (int i = 0; i < 1000; ++i) {
        // The largest value, 999 * 37 = 36963, fits 16 bits, so no two samples are equal and a
        // lost or repeated block shows.
        samples += LittleEndian(static_cast<std::uint32_t>(i * 37), 2);
    }
    const std::unique_ptr<WaveReader> reader = Open(Riff(FmtChunk(1, 1, 22050, 16) + Chunk("data", samples)));
    ASSERT_NE(reader, nullptr);
    // 1000 frames in sevens make 142 full blocks and a last one of 6.
    EXPECT_EQ(ReadAll(*reader, 7), samples);
    EXPECT_EQ(reader->read(samples.data(), 7), 0U) << "the end stays the end";
}

TEST(WaveReaderTest, MissingFileIsRefused) {
    EXPECT_EQ(WaveReader::open(std::string("/nonexistent/cue.wav")), nullptr);
    EXPECT_EQ(WaveReader::open(std::string()), nullptr);
}

}  // namespace
}  // namespace sound
