#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace mci {

// A regular file mapped read-only into memory: only the pages that are read take memory, and only
// while the mapping lives.
class MappedFile {
  public:
    // Nothing when the file cannot be opened, is not a regular file, is empty or cannot be mapped.
    [[nodiscard]] static std::optional<MappedFile> open(const std::string& path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&&) = delete;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

  private:
    MappedFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace mci
