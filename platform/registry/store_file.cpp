/*
 * Loads a root's file into a hive, saves a hive back over the file, and tells beforehand whether
 * such a save could work. Loading reads the whole text and hands it to the parser; saving formats
 * the hive into a temporary file, flushes it and renames it into place. A save alone does not
 * guard against a second writer: the caller holds a StoreWriteLock across load, change and save.
 */
#include "store_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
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

}  // namespace

Status loadStore(const std::filesystem::path& file, Hive& hive, std::string& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file means an empty store. The hive is reset so that entries from an
        // earlier load do not linger.
        if (errno == ENOENT) {
            hive = Hive();
            return Status::kSuccess;
        }
        error = describe(file, "cannot read the registry store", errno);
        return Status::kStoreIoError;
    }
    std::string text;
    std::array<char, 65536> chunk{};
    ssize_t got = 0;
    while ((got = ::read(fd, chunk.data(), chunk.size())) != 0) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // The size is tested before the new chunk is added, so the text can pass the limit by at
        // most one 64 KiB chunk before loading stops with EFBIG.
        if (got < 0 || text.size() > kMaxStoreBytes) {
            const int readErrno = got < 0 ? errno : EFBIG;
            ::close(fd);
            error = describe(file, "cannot read the registry store", readErrno);
            return Status::kStoreIoError;
        }
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    ParsedStore parsed = parseStore(text);
    if (!parsed.ok) {
        error = file.string() + ": the registry store is corrupt, " + parsed.error +
                "; it is left untouched until it is mended or removed";
        return Status::kStoreCorrupt;
    }
    // The caller's hive changes only after a full parse; on a read or parse failure it keeps its
    // former content.
    hive = std::move(parsed.hive);
    return Status::kSuccess;
}

Status saveStore(const std::filesystem::path& file, const Hive& hive, std::string& error) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // The temporary file lies in the same folder because rename() replaces a file atomically only
    // within one file system. The process id keeps two processes from sharing a name.
    std::filesystem::path temporary = file;
    temporary += ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = describe(temporary, "cannot create the registry store", errno);
        return Status::kStoreIoError;
    }
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    const bool written = writeAll(fd, formatStore(hive)) && ::fsync(fd) == 0;
    // Kept before close(), which may overwrite errno.
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), file.c_str()) != 0) {
        error = describe(file, "cannot write the registry store", written && closed ? errno : writeErrno);
        ::unlink(temporary.c_str());
        return Status::kStoreIoError;
    }
    // The rename itself must reach the disk too, or a crash could bring the old file back.
    if (const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return Status::kSuccess;
}

bool storeWritable(const std::filesystem::path& file) {
    std::error_code code;
    if (std::filesystem::exists(file, code)) {
        // The folder needs write and search permission too, because saving creates a file in it
        // and renames that over the old one.
        return ::access(file.c_str(), W_OK) == 0 && ::access(file.parent_path().c_str(), W_OK | X_OK) == 0;
    }
    for (std::filesystem::path folder = file.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (std::filesystem::exists(folder, code)) {
            // The nearest existing ancestor decides, since the missing folders would be created
            // below it. A plain file in that place gives false.
            return std::filesystem::is_directory(folder, code) && ::access(folder.c_str(), W_OK | X_OK) == 0;
        }
        // The root folder is its own parent, so without this stop the walk would not end.
        if (folder == folder.parent_path()) {
            break;
        }
    }
    return false;
}

StoreWriteLock::StoreWriteLock(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // The lock has a file of its own because each save puts a new file under the store's name; a
    // lock on the store would stay with the replaced one.
    std::filesystem::path lockFile = file;
    lockFile += ".lock";
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = describe(lockFile, "cannot open the registry lock", errno);
        return;
    }
    // Waits until the other holder is done. A failure other than an interrupting signal leaves fd_
    // at -1, so callers must check locked() before writing.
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
