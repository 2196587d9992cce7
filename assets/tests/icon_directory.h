#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace asset_files {

enum class IconFileType { kIcon = 1, kCursor = 2 };

struct IconDirectoryEntry {
    int width = 0;  // 256 when the directory byte is 0
    int height = 0;
    int hotspotX = 0;  // cursors only; icons keep colour planes and bit count in these fields
    int hotspotY = 0;
};

struct IconDirectory {
    IconFileType type = IconFileType::kIcon;
    std::vector<IconDirectoryEntry> entries;
};

// Reads the directory of an .ico or .cur file and checks that every image it names lies
// inside the file. Throws FormatError otherwise.
IconDirectory ReadIconDirectory(std::span<const std::uint8_t> bytes);

}  // namespace asset_files
