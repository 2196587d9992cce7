/*
 * Passes reads and change checks on to a wrapped reader while counting them. Both go through
 * call() first, so the file is already cut when the reader looks at it.
 */
#include "cutting_bank.h"

#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace mci::testing {

std::shared_ptr<CuttingBank> CuttingBank::open(const std::string& path, std::size_t cutAt, off_t keep) {
    std::shared_ptr<BankReader> file = openBankFile(path);
    return file ? std::make_shared<CuttingBank>(path, std::move(file), cutAt, keep) : nullptr;
}

CuttingBank::CuttingBank(std::string path, std::shared_ptr<BankReader> file, std::size_t cutAt, off_t keep)
    : path_(std::move(path)), file_(std::move(file)), cutAt_(cutAt), keep_(keep) {}

bool CuttingBank::read(std::uint64_t at, std::span<std::uint8_t> into) {
    call();
    return file_->read(at, into);
}

bool CuttingBank::unchanged() {
    call();
    return file_->unchanged();
}

void CuttingBank::call() {
    // The count rises even when truncation fails, and a cutAt_ the calls do not reach leaves the
    // file whole.
    if (calls_++ == cutAt_ && ::truncate(path_.c_str(), keep_) != 0) {
        throw std::runtime_error("cannot cut " + path_);
    }
}

}  // namespace mci::testing
