#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace mci {

// A bank's bytes, read only where they are needed. A file is read as it is now: one cut short or
// rewritten meanwhile gives failed reads or a changed size, never a signal.
class BankReader {
  public:
    BankReader() = default;
    BankReader(const BankReader&) = delete;
    BankReader& operator=(const BankReader&) = delete;
    BankReader(BankReader&&) = delete;
    BankReader& operator=(BankReader&&) = delete;
    virtual ~BankReader() = default;

    // The size it had when it was opened.
    [[nodiscard]] virtual std::uint64_t size() const = 0;
    // Fills `into` with the bytes from `at` on; false when they cannot all be read.
    [[nodiscard]] virtual bool read(std::uint64_t at, std::span<std::uint8_t> into) = 0;
    // False when it no longer has the size it had: what was read may be of two files.
    [[nodiscard]] virtual bool unchanged() = 0;
};

// The reader of the regular file at `path`; nothing when it cannot be opened, is not a regular
// file or is empty.
[[nodiscard]] std::shared_ptr<BankReader> openBankFile(const std::string& path);

// A reader of `bytes`, which must outlive it.
[[nodiscard]] std::shared_ptr<BankReader> memoryBank(std::span<const std::uint8_t> bytes);

}  // namespace mci
