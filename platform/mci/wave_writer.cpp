/*
 * Writes a 44-byte header followed by interleaved left and right samples, least significant byte
 * first. The constructor writes the header with zero sizes to hold its place, write() appends
 * frames and counts them, and finish() goes back to the start and overwrites the header with the
 * real sizes. Once a step fails, failed_ stays set: later writes do nothing and finish() returns
 * false. Destroying a writer without finish() closes the file but leaves its sizes at 0.
 */
#include "wave_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace mci {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr std::size_t kHeaderBytes = 44;

void put16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFFU));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8U) & 0xFFU));
}

// Low half first: 44100 (0xAC44) becomes 44 AC 00 00.
void put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    put16(bytes, value & 0xFFFFU);
    put16(bytes, value >> 16U);
}

void putTag(std::vector<std::uint8_t>& bytes, std::string_view tag) {
    for (const char c : tag) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
}

std::vector<std::uint8_t> header(int sampleRate, std::uint32_t dataBytes) {
    std::vector<std::uint8_t> bytes;
    putTag(bytes, "RIFF");
    // This size leaves out the 8 bytes of the RIFF tag and of the size itself: 1000 data bytes
    // give 1036.
    put32(bytes, static_cast<std::uint32_t>(kHeaderBytes - 8) + dataBytes);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    put32(bytes, 16);
    put16(bytes, 1);  // PCM
    put16(bytes, kChannels);
    put32(bytes, static_cast<std::uint32_t>(sampleRate));
    put32(bytes, static_cast<std::uint32_t>(sampleRate * kChannels * kBytesPerSample));
    put16(bytes, kChannels * kBytesPerSample);
    put16(bytes, 8 * kBytesPerSample);
    putTag(bytes, "data");
    put32(bytes, dataBytes);
    return bytes;
}

// Clipping comes before scaling so that the result fits 16 bits. The scale is 32767 on both sides:
// -1 gives -32767 and 0.5 gives 16384, rounded from 16383.5.
std::int16_t pcm(float sample) {
    const float clipped = std::clamp(sample, -1.0F, 1.0F);
    return static_cast<std::int16_t>(std::lround(clipped * std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

WaveWriter::WaveWriter(const std::string& path, int sampleRate)
    : file_(std::fopen(path.c_str(), "wbe")), sampleRate_(sampleRate) {
    if (file_ != nullptr) {
        // Sizes of 0 until finish() knows them.
        const std::vector<std::uint8_t> unsized = header(sampleRate_, 0);
        failed_ = std::fwrite(unsized.data(), 1, unsized.size(), file_) != unsized.size();
    }
}

WaveWriter::~WaveWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void WaveWriter::write(const float* left, const float* right, int frames) {
    if (!ok()) {
        return;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(frames) * kChannels * kBytesPerSample);
    for (int i = 0; i < frames; ++i) {
        put16(bytes, static_cast<std::uint16_t>(pcm(left[i])));
        put16(bytes, static_cast<std::uint16_t>(pcm(right[i])));
    }
    failed_ = std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size();
    frames_ += static_cast<std::uint64_t>(frames);
}

bool WaveWriter::finish() {
    if (file_ == nullptr) {
        return false;
    }
    const std::uint64_t dataBytes = frames_ * kChannels * kBytesPerSample;
    // The size is counted in 64 bits, so it can be tested before the cast below cuts it to 32.
    // With failed_ set, the cut header is never written.
    if (dataBytes > std::numeric_limits<std::uint32_t>::max() - kHeaderBytes) {
        failed_ = true;  // beyond what a WAV file's sizes can say
    }
    const std::vector<std::uint8_t> sizes = header(sampleRate_, static_cast<std::uint32_t>(dataBytes));
    failed_ = failed_ || std::fseek(file_, 0, SEEK_SET) != 0 ||
              std::fwrite(sizes.data(), 1, sizes.size(), file_) != sizes.size();
    // Closing comes first in the expression so that it happens even after a failure, and its own
    // result counts because buffered bytes may reach the disk only now. The null pointer then
    // keeps the destructor from closing twice.
    failed_ = std::fclose(file_) != 0 || failed_;
    file_ = nullptr;
    return !failed_;
}

}  // namespace mci
