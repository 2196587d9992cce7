/*
 * Walks a borrowed run of bytes from front to back, handing out numbers in either byte order, text
 * and raw slices. Every read goes through take, which alone moves the shared position and checks
 * the length first, so a read that throws leaves the cursor where it was.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace asset_files {

// A bounds-checked cursor over a file's bytes. Every read past the end throws FormatError,
// so the readers built on it report a truncated file instead of reading beyond it.
class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t position() const { return position_; }
    // Cannot wrap below zero, because take is the only writer of position_ and never moves it past
    // the end.
    std::size_t remaining() const { return bytes_.size() - position_; }
    bool atEnd() const { return position_ == bytes_.size(); }

    std::uint8_t u8() { return take(1)[0]; }
    std::uint16_t u16le() {
        const auto b = take(2);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    std::uint16_t u16be() {
        const auto b = take(2);
        return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
    }
    std::uint32_t u32le() {
        const auto b = take(4);
        // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
        // be shifted into the sign bit.
        return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    std::uint32_t u32be() {
        const auto b = take(4);
        return (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
               (static_cast<std::uint32_t>(b[2]) << 8) | static_cast<std::uint32_t>(b[3]);
    }
    std::string text(std::size_t count) {
        const auto b = take(count);
        return {b.begin(), b.end()};
    }
    std::span<const std::uint8_t> take(std::size_t count) {
        // Compared with what is left rather than by adding count to the position, since that sum
        // could overflow for a huge count.
        if (count > remaining()) {
            throw FormatError("truncated: " + std::to_string(count) + " bytes wanted at offset " +
                              std::to_string(position_) + ", " + std::to_string(remaining()) + " left");
        }
        // The slice points into the caller's bytes, so it is valid only as long as they are.
        const auto part = bytes_.subspan(position_, count);
        position_ += count;
        return part;
    }
    void skip(std::size_t count) { take(count); }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace asset_files
