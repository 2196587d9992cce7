#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace mci {

// Writes 16-bit stereo PCM WAV files; the header's sizes are filled in by finish().
class WaveWriter {
  public:
    // Creates or replaces `path`; ok() says whether that worked.
    WaveWriter(const std::string& path, int sampleRate);
    ~WaveWriter();
    WaveWriter(const WaveWriter&) = delete;
    WaveWriter& operator=(const WaveWriter&) = delete;

    [[nodiscard]] bool ok() const { return file_ != nullptr && !failed_; }
    // Samples beyond [-1, 1] are clipped.
    void write(const float* left, const float* right, int frames);
    // Writes the sizes and closes the file; false when any write failed.
    [[nodiscard]] bool finish();

  private:
    std::FILE* file_ = nullptr;
    int sampleRate_;
    std::uint64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace mci
