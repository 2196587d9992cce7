#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

#include "bank_reader.h"

namespace mci::testing {

// A bank file that is cut short on cue, as a copy landing over it would cut it: just before its
// call number `cutAt` (its reads and its checks of whether it changed, counted from 0) the file is
// truncated to `keep` bytes. Reads and checks go to the file as openBankFile opened it.
class CuttingBank : public BankReader {
  public:
    // Nothing when openBankFile cannot open `path`.
    [[nodiscard]] static std::shared_ptr<CuttingBank> open(const std::string& path, std::size_t cutAt,
                                                           off_t keep);

    CuttingBank(std::string path, std::shared_ptr<BankReader> file, std::size_t cutAt, off_t keep);

    [[nodiscard]] std::uint64_t size() const override { return file_->size(); }
    [[nodiscard]] bool read(std::uint64_t at, std::span<std::uint8_t> into) override;
    [[nodiscard]] bool unchanged() override;

    // How many reads and checks it has had.
    [[nodiscard]] std::size_t calls() const { return calls_; }

  private:
    void call();

    std::string path_;
    std::shared_ptr<BankReader> file_;
    std::size_t cutAt_;
    off_t keep_;
    std::size_t calls_ = 0;
};

}  // namespace mci::testing
