/*
 * Serves a sound bank's bytes by offset through one interface, either from an open file descriptor
 * or from a span in memory. The size is taken once at opening. File reads go to the descriptor
 * each time, and unchanged() compares its present size with that first one.
 */
#include "bank_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace mci {
namespace {

class FileBank : public BankReader {
  public:
    FileBank(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    // The object owns the descriptor; a copy would close it twice.
    FileBank(const FileBank&) = delete;
    FileBank& operator=(const FileBank&) = delete;
    FileBank(FileBank&&) = delete;
    FileBank& operator=(FileBank&&) = delete;
    ~FileBank() override { ::close(fd_); }

    [[nodiscard]] std::uint64_t size() const override { return size_; }

    [[nodiscard]] bool read(std::uint64_t at, std::span<std::uint8_t> into) override {
        while (!into.empty()) {
            // pread takes its own offset and may return fewer bytes than asked: if 60 of 100
            // arrive, the next round asks for 40 at an offset 60 higher.
            const ssize_t got = ::pread(fd_, into.data(), into.size(), static_cast<off_t>(at));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;  // an error, or the end of a file cut short
            }
            into = into.subspan(static_cast<std::size_t>(got));
            at += static_cast<std::uint64_t>(got);
        }
        return true;
    }

    [[nodiscard]] bool unchanged() override {
        struct stat info {};
        return ::fstat(fd_, &info) == 0 && static_cast<std::uint64_t>(info.st_size) == size_;
    }

  private:
    int fd_;
    std::uint64_t size_;
};

class MemoryBank : public BankReader {
  public:
    explicit MemoryBank(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    [[nodiscard]] std::uint64_t size() const override { return bytes_.size(); }

    [[nodiscard]] bool read(std::uint64_t at, std::span<std::uint8_t> into) override {
        // Subtracting after the first test cannot wrap, as at + into.size() could. With 10 bytes,
        // 3 from offset 8 fail because 2 remain; an empty read at 10 succeeds.
        if (at > bytes_.size() || into.size() > bytes_.size() - at) {
            return false;
        }
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at), into.size(), into.begin());
        return true;
    }

    [[nodiscard]] bool unchanged() override { return true; }

  private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace

std::shared_ptr<BankReader> openBankFile(const std::string& path) {
    // Non-blocking, so that a FIFO under the name cannot stall the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    // Checks the open descriptor, not the path, so the file tested is the one later read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_shared<FileBank>(fd, static_cast<std::uint64_t>(info.st_size));
}

std::shared_ptr<BankReader> memoryBank(std::span<const std::uint8_t> bytes) {
    return std::make_shared<MemoryBank>(bytes);
}

}  // namespace mci
