#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace asset_files {

// What a GIF file declares about itself, found by walking every block to the trailer.
struct GifSummary {
    std::string version;  // "87a" or "89a"
    int width = 0;        // logical screen
    int height = 0;
    int imageCount = 0;
    int extensionCount = 0;
    bool hasTransparentColour = false;  // a Graphic Control Extension sets its transparency flag
};

// Throws FormatError for a bad signature, a block the format does not define, a truncated
// file or bytes after the trailer.
GifSummary ReadGifSummary(std::span<const std::uint8_t> bytes);

}  // namespace asset_files
