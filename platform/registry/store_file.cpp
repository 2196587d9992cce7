#include "store_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>

#include "store_text.h"

namespace registry {
namespace {

// Far above any real store; keeps a runaway file from filling memory.
constexpr std::size_t kMaxStoreBytes = 64U * 1024U * 1024U;

std::string describe(const std::filesystem::path& file, std::string_view what, int errorNumber) {
    return file.string() + ": " + std::string(what) + ": " + std::strerror(errorNumber);
}

// write() may take only part of the text, so the loop drops what was written and goes on with the
// rest. A call interrupted by a signal is repeated.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Links a write follows before it gives up, as the kernel's own limit for one path.
constexpr int kMaxLinkHops = 40;
// Fresh temporary names tried before a write gives up; each clash means another file has that name.
constexpr int kTemporaryNameTries = 16;

// The file a write replaces: `file` with its chain of links followed, so that a store kept as a link
// (as dotfile managers keep them) stays a link and its target gets the new text. Nullopt with
// `errorNumber` set when a link cannot be read or the chain does not end.
std::optional<std::filesystem::path> replacedFile(const std::filesystem::path& file, int& errorNumber) {
    std::filesystem::path current = file;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0) {
            if (errno == ENOENT) {
                return current;
            }
            errorNumber = errno;
            return std::nullopt;
        }
        if (!S_ISLNK(status.st_mode)) {
            return current;
        }
        std::error_code code;
        const std::filesystem::path target = std::filesystem::read_symlink(current, code);
        if (code) {
            errorNumber = code.value();
            return std::nullopt;
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    errorNumber = ELOOP;
    return std::nullopt;
}

// A new file beside `file` under a name nobody can guess, created only if nothing (not even a link)
// has that name yet. -1 with errno set on failure.
int createTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        std::uint64_t random = 0;
        if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            return -1;
        }
        std::array<char, 16> digits{};
        const auto written = std::to_chars(digits.begin(), digits.end(), random, 16);
        const std::string suffix = ".tmp-" + std::string(digits.begin(), written.ptr);
        temporary = file;
        temporary += suffix;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

Status loadStore(const std::filesystem::path& file, Hive& hive, StoreStamp& stamp, std::string& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            hive = Hive();
            stamp = StoreStamp::ofMissingFile();
            return Status::kSuccess;
        }
        error = describe(file, "cannot read the registry store", errno);
        return Status::kStoreIoError;
    }
    // Stamped before reading: a change made while reading then shows at the next look.
    StoreStamp read = StoreStamp::ofOpenFile(fd);
    std::string text;
    std::array<char, 65536> chunk{};
    ssize_t got = 0;
    while ((got = ::read(fd, chunk.data(), chunk.size())) != 0) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 || text.size() > kMaxStoreBytes) {
            error = describe(file, "cannot read the registry store", got < 0 ? errno : EFBIG);
            return Status::kStoreIoError;
        }
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ParsedStore parsed = parseStore(text);
    if (!parsed.ok) {
        error = file.string() + ": the registry store is corrupt, " + parsed.error +
                "; it is left untouched until it is mended or removed";
        return Status::kStoreCorrupt;
    }
    hive = std::move(parsed.hive);
    stamp = std::move(read);
    return Status::kSuccess;
}

Status saveStore(const std::filesystem::path& file, const Hive& hive, StoreStamp& stamp, std::string& error) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    int linkErrno = 0;
    const std::optional<std::filesystem::path> target = replacedFile(file, linkErrno);
    if (!target) {
        error = describe(file, "cannot follow the registry store's link", linkErrno);
        return Status::kStoreIoError;
    }
    std::filesystem::path temporary;
    const int fd = createTemporary(*target, temporary);
    if (fd < 0) {
        error = describe(*target, "cannot create the registry store's temporary file", errno);
        return Status::kStoreIoError;
    }
    if (!writeAll(fd, formatStore(hive)) || ::fsync(fd) != 0 ||
        ::rename(temporary.c_str(), target->c_str()) != 0) {
        error = describe(*target, "cannot write the registry store", errno);
        ::close(fd);
        ::unlink(temporary.c_str());
        return Status::kStoreIoError;
    }
    // Stamped after the rename, which itself changes the file's status time.
    stamp = StoreStamp::ofOpenFile(fd);
    // The rename itself must reach the disk too, or a crash could bring the old file back.
    if (const int folder = ::open(target->parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return Status::kSuccess;
}

bool storeWritable(const std::filesystem::path& file) {
    int ignored = 0;
    const std::optional<std::filesystem::path> target = replacedFile(file, ignored);
    if (!target) {
        return false;
    }
    std::error_code code;
    if (std::filesystem::exists(*target, code)) {
        return ::access(target->c_str(), W_OK) == 0 &&
               ::access(target->parent_path().c_str(), W_OK | X_OK) == 0;
    }
    for (std::filesystem::path folder = target->parent_path(); !folder.empty();
         folder = folder.parent_path()) {
        if (std::filesystem::exists(folder, code)) {
            return std::filesystem::is_directory(folder, code) && ::access(folder.c_str(), W_OK | X_OK) == 0;
        }
        if (folder == folder.parent_path()) {
            break;
        }
    }
    return false;
}

StoreWriteLock::StoreWriteLock(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::filesystem::path lockFile = file;
    lockFile += ".lock";
    // Never through a link: a dangling one would have its target created.
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = errno == ELOOP
                     ? lockFile.string() + ": the registry lock is a symbolic link, which is not followed"
                     : describe(lockFile, "cannot open the registry lock", errno);
        return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            error_ = describe(lockFile, "cannot lock the registry store", errno);
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
}

// Closing the descriptor releases the lock. The lock file itself stays on disk for the next
// writer.
StoreWriteLock::~StoreWriteLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace registry
