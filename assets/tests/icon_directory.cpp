/*
 * Reads the header and then the entries of an icon or cursor directory, in file order, keeping
 * sizes and hotspots. Image data is not decoded; its offset and size are only checked against the
 * length of the file.
 */
#include "icon_directory.h"

#include <string>

#include "byte_reader.h"

namespace asset_files {

IconDirectory ReadIconDirectory(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    if (reader.u16le() != 0) {
        throw FormatError("icon directory: reserved field is not zero");
    }
    const std::uint16_t type = reader.u16le();
    if (type != 1 && type != 2) {
        throw FormatError("icon directory: unknown type " + std::to_string(type));
    }
    const std::uint16_t count = reader.u16le();
    if (count == 0) {
        throw FormatError("icon directory: no images");
    }
    IconDirectory directory;
    directory.type = static_cast<IconFileType>(type);
    for (std::uint16_t i = 0; i < count; ++i) {
        IconDirectoryEntry entry;
        const std::uint8_t width = reader.u8();
        const std::uint8_t height = reader.u8();
        entry.width = width == 0 ? 256 : width;
        entry.height = height == 0 ? 256 : height;
        reader.skip(2);  // colour count, reserved
        entry.hotspotX = reader.u16le();
        entry.hotspotY = reader.u16le();
        const std::uint32_t size = reader.u32le();
        const std::uint32_t offset = reader.u32le();
        // The offset is tested first, so the subtraction cannot wrap, and no sum of offset and
        // size can overflow. In a file of 26 bytes, offset 22 allows at most 4 bytes.
        if (size == 0 || offset > bytes.size() || size > bytes.size() - offset) {
            throw FormatError("icon directory: image " + std::to_string(i) + " lies outside the file");
        }
        directory.entries.push_back(entry);
    }
    return directory;
}

}  // namespace asset_files
