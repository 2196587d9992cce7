#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace sound {

// The sample format of a PCM wave file: 8-bit unsigned or 16-bit signed little-endian samples,
// one or two channels interleaved.
struct WaveFormat {
    unsigned channels = 0;
    unsigned bitsPerSample = 0;
    std::uint32_t rate = 0;

    [[nodiscard]] std::size_t frameBytes() const { return std::size_t{channels} * bitsPerSample / 8; }
    bool operator==(const WaveFormat&) const = default;
};

// Reads the samples of a RIFF/WAVE file a block at a time, so a cue never holds its whole file.
// Through C's stdio rather than iostreams, whose locale machinery the program has no other use for.
class WaveReader {
  public:
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using File = std::unique_ptr<std::FILE, CloseFile>;

    // Null for a missing file, or one that is not a PCM wave file in a format above.
    [[nodiscard]] static std::unique_ptr<WaveReader> open(const std::string& path);
    [[nodiscard]] static std::unique_ptr<WaveReader> open(File file);

    [[nodiscard]] const WaveFormat& format() const { return format_; }

    // Reads up to frames whole frames into out; gives how many, 0 once the samples have ended.
    // A data chunk cut short by the end of the file ends at its last whole frame.
    std::size_t read(char* out, std::size_t frames);

  private:
    WaveReader(File file, WaveFormat format, std::uint32_t dataBytes);

    File file_;
    WaveFormat format_;
    std::uint32_t dataLeft_;
};

}  // namespace sound
