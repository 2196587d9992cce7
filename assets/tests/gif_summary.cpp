/*
 * Walks a GIF block by block without decoding any pixels, counting images and extensions and
 * noting the transparency flag. The reader's position carries the whole state: each branch of the
 * loop must consume its block completely, or the next byte would be taken for an introducer by
 * mistake. The walk ends at the trailer, which has to be the last byte.
 */
#include "gif_summary.h"

#include "byte_reader.h"

namespace asset_files {
namespace {

constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;

// The low three bits n stand for 2^(n+1) colours of three bytes each, so 0x80 skips 6 bytes and
// 0x87 skips 768. With the top bit clear there is no table.
void SkipColourTable(ByteReader& reader, std::uint8_t packedFields) {
    if ((packedFields & 0x80) != 0) {
        reader.skip(3u << ((packedFields & 0x07) + 1));
    }
}

// Data sub-blocks: a length byte, that many bytes, until a zero length.
void SkipSubBlocks(ByteReader& reader) {
    for (std::uint8_t length = reader.u8(); length != 0; length = reader.u8()) {
        reader.skip(length);
    }
}

}  // namespace

GifSummary ReadGifSummary(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    if (reader.text(3) != "GIF") {
        throw FormatError("not a GIF signature");
    }
    GifSummary summary;
    summary.version = reader.text(3);
    if (summary.version != "87a" && summary.version != "89a") {
        throw FormatError("unknown GIF version " + summary.version);
    }
    summary.width = reader.u16le();
    summary.height = reader.u16le();
    const std::uint8_t screenFields = reader.u8();
    reader.skip(2);  // background colour index, pixel aspect ratio
    SkipColourTable(reader, screenFields);

    for (;;) {
        const std::uint8_t introducer = reader.u8();
        if (introducer == kTrailer) {
            break;
        }
        if (introducer == kExtensionIntroducer) {
            ++summary.extensionCount;
            const std::uint8_t label = reader.u8();
            if (label == kGraphicControlLabel) {
                // This 4 is the length byte of the extension's first sub-block. Reading it and its
                // four bytes leaves the reader on the next length byte, where SkipSubBlocks takes
                // over.
                if (reader.u8() != 4) {
                    throw FormatError("graphic control extension of the wrong size");
                }
                const std::uint8_t fields = reader.u8();
                reader.skip(3);  // delay, transparent colour index
                summary.hasTransparentColour = summary.hasTransparentColour || (fields & 0x01) != 0;
            }
            SkipSubBlocks(reader);
        } else if (introducer == kImageSeparator) {
            ++summary.imageCount;
            reader.skip(8);  // left, top, width, height
            SkipColourTable(reader, reader.u8());
            reader.skip(1);  // LZW minimum code size
            SkipSubBlocks(reader);
        } else {
            throw FormatError("unknown GIF block at offset " + std::to_string(reader.position() - 1));
        }
    }
    if (!reader.atEnd()) {
        throw FormatError("bytes after the GIF trailer");
    }
    return summary;
}

}  // namespace asset_files
