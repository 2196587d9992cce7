#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace asset_files {

// The format of a RIFF WAVE file and, for 16-bit PCM, a look at its samples.
struct WaveSummary {
    int formatTag = 0;  // 1 = PCM
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::size_t frameCount = 0;
    double seconds = 0.0;
    int peak = 0;         // largest absolute sample value
    int firstSample = 0;  // first and last sample of the first channel
    int lastSample = 0;
};

// Throws FormatError for a missing RIFF/WAVE header, a missing or short "fmt " chunk, a
// missing "data" chunk, a chunk running past the end of the file, or data that is not whole
// frames. Samples are only examined for 16-bit PCM.
WaveSummary ReadWaveSummary(std::span<const std::uint8_t> bytes);

}  // namespace asset_files
