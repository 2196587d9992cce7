/*
 * Walks the chunks of a RIFF/WAVE file up to its samples, then hands those out in whole frames.
 * Opening by path only adds the fopen; the other overload needs a supported fmt chunk ahead of the
 * data chunk and leaves the stream at the first sample. Reading goes on from that position and
 * counts down the declared data length, so nothing else may move the stream.
 */
#include "wave_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace sound {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint32_t kFmtBytes = 16;

std::uint32_t LittleEndian(const char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        // Without the unsigned cast, a byte of 0x80 or more would sign-extend where char is signed
        // and set all the higher bits.
        value = (value << 8U) | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

bool ReadExactly(std::FILE* file, char* out, std::size_t bytes) {
    return std::fread(out, 1, bytes, file) == bytes;
}

// The format of a "fmt " chunk's first 16 bytes; none when it is not one we play.
std::optional<WaveFormat> ParseFormat(const std::array<char, kFmtBytes>& fmt) {
    WaveFormat format;
    format.channels = LittleEndian(&fmt[2], 2);
    format.rate = LittleEndian(&fmt[4], 4);
    format.bitsPerSample = LittleEndian(&fmt[14], 2);
    const std::uint32_t blockAlign = LittleEndian(&fmt[12], 2);
    const bool supported = LittleEndian(&fmt[0], 2) == kPcm &&
                           (format.channels == 1 || format.channels == 2) &&
                           (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.rate > 0 &&
                           blockAlign == format.frameBytes();
    return supported ? std::optional(format) : std::nullopt;
}

}  // namespace

WaveReader::WaveReader(File file, WaveFormat format, std::uint32_t dataBytes)
    : file_(std::move(file)), format_(format), dataLeft_(dataBytes) {}

std::unique_ptr<WaveReader> WaveReader::open(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return nullptr;
    }
    return open(std::move(file));
}

std::unique_ptr<WaveReader> WaveReader::open(File file) {
    std::FILE* in = file.get();
    std::array<char, 12> riff{};
    if (!ReadExactly(in, riff.data(), riff.size()) || std::string_view(riff.data(), 4) != "RIFF" ||
        std::string_view(&riff[8], 4) != "WAVE") {
        return nullptr;
    }
    std::optional<WaveFormat> format;
    std::array<char, 8> header{};
    // The chunks up to the samples; the RIFF size is not trusted, files cut short keep theirs.
    while (ReadExactly(in, header.data(), header.size())) {
        const std::string_view id(header.data(), 4);
        const std::uint32_t size = LittleEndian(&header[4], 4);
        if (id == "data") {
            if (!format) {
                return nullptr;
            }
            // The constructor is private, so make_unique cannot reach it.
            return std::unique_ptr<WaveReader>(new WaveReader(std::move(file), *format, size));
        }
        long skip = static_cast<long>(size) + (size & 1U);  // chunks are padded to an even size
        if (id == "fmt ") {
            std::array<char, kFmtBytes> fmt{};
            if (size < kFmtBytes || !ReadExactly(in, fmt.data(), fmt.size())) {
                return nullptr;
            }
            format = ParseFormat(fmt);
            if (!format) {
                return nullptr;
            }
            // These bytes are already read: a chunk of 18 leaves 2 to skip.
            skip -= kFmtBytes;
        }
        // Seeking past the end of a file usually succeeds; the next header read then fails and the
        // file is refused.
        if (std::fseek(in, skip, SEEK_CUR) != 0) {
            return nullptr;
        }
    }
    return nullptr;
}

std::size_t WaveReader::read(char* out, std::size_t frames) {
    // Never zero, since ParseFormat accepts only one or two channels of 8 or 16 bits.
    const std::size_t frameBytes = format_.frameBytes();
    const std::size_t wanted = std::min<std::size_t>(frames, dataLeft_ / frameBytes) * frameBytes;
    if (wanted == 0) {
        return 0;
    }
    const std::size_t got = std::fread(out, 1, wanted, file_.get());
    // A short read ends the data for good. With 100 bytes declared, 5 present and 2-byte frames, a
    // request for 64 frames wants 100 bytes, gets 5 and returns 2; the odd byte is in out but not
    // counted.
    dataLeft_ = got < wanted ? 0 : dataLeft_ - static_cast<std::uint32_t>(got);
    return got / frameBytes;
}

}  // namespace sound
