/*
 * Checks the RIFF header, walks the chunks in file order and turns the fmt and data chunks into a
 * WaveSummary. The format values are checked before the frame arithmetic, because they serve as
 * divisors. Samples are read last, by ExamineSamples, which depends on the channel count found
 * earlier.
 */
#include "wave_summary.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "byte_reader.h"

namespace asset_files {
namespace {

constexpr int kPcm = 1;

// Needs 16-bit data with at least one whole frame, and summary.channels already set.
void ExamineSamples(std::span<const std::uint8_t> data, WaveSummary& summary) {
    ByteReader samples(data);
    const std::size_t count = data.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        // The cast restores the sign: the bytes FF FF read as 65535 and become -1.
        const int value = static_cast<std::int16_t>(samples.u16le());
        summary.peak = std::max(summary.peak, std::abs(value));
        if (i == 0) {
            summary.firstSample = value;
        }
        // Samples are interleaved, so the last frame starts one channel count before the end. With
        // 200 stereo samples that is index 198, the first channel.
        if (i == count - static_cast<std::size_t>(summary.channels)) {
            summary.lastSample = value;
        }
    }
}

}  // namespace

WaveSummary ReadWaveSummary(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    if (reader.text(4) != "RIFF") {
        throw FormatError("not a RIFF file");
    }
    const std::uint32_t riffSize = reader.u32le();
    // The RIFF size leaves out the eight bytes of tag and size just read, so a file of 1044 bytes
    // must say 1036.
    if (riffSize != bytes.size() - 8) {
        throw FormatError("RIFF size does not match the file size");
    }
    if (reader.text(4) != "WAVE") {
        throw FormatError("RIFF file is not WAVE");
    }
    WaveSummary summary;
    bool haveFormat = false;
    std::optional<std::span<const std::uint8_t>> data;
    while (!reader.atEnd()) {
        const std::string id = reader.text(4);
        const std::uint32_t size = reader.u32le();
        const std::span<const std::uint8_t> body = reader.take(size);
        // A last chunk of odd size is accepted without its padding byte.
        if ((size & 1u) != 0 && !reader.atEnd()) {
            reader.skip(1);  // chunks are padded to an even length
        }
        if (id == "fmt ") {
            if (size < 16) {
                throw FormatError("fmt chunk is too short");
            }
            ByteReader format(body);
            summary.formatTag = format.u16le();
            summary.channels = format.u16le();
            summary.sampleRate = static_cast<int>(format.u32le());
            format.skip(6);  // byte rate, block align
            summary.bitsPerSample = format.u16le();
            haveFormat = true;
        } else if (id == "data") {
            // Only the span is kept, since fmt may come after data. If there are several data
            // chunks, the last one counts.
            data = body;
        }
    }
    if (!haveFormat || !data) {
        throw FormatError("WAVE file without fmt or data chunk");
    }
    if (summary.channels <= 0 || summary.sampleRate <= 0 || summary.bitsPerSample <= 0 ||
        summary.bitsPerSample % 8 != 0) {
        throw FormatError("WAVE format with impossible values");
    }
    const std::size_t frameBytes = static_cast<std::size_t>(summary.channels * summary.bitsPerSample / 8);
    if (data->size() % frameBytes != 0) {
        throw FormatError("WAVE data is not a whole number of frames");
    }
    // For example, 176400 bytes of 16-bit stereo at 44100 Hz are 44100 frames, or 1.0 s.
    summary.frameCount = data->size() / frameBytes;
    summary.seconds = static_cast<double>(summary.frameCount) / summary.sampleRate;
    if (summary.formatTag == kPcm && summary.bitsPerSample == 16 && summary.frameCount > 0) {
        ExamineSamples(*data, summary);
    }
    return summary;
}

}  // namespace asset_files
