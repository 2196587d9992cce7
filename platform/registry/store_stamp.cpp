/*
 * Remembers which file a store was last read from or written to, so that a later look at the path
 * can tell whether it still names that same, unchanged file. A stamp owns the descriptor it is
 * given: moving hands it on and leaves the source at kNothing and -1, so it is closed once.
 */
#include "store_stamp.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace registry {
namespace {

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

StoreStamp::~StoreStamp() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

StoreStamp::StoreStamp(StoreStamp&& other) noexcept
    : seen_(std::exchange(other.seen_, Seen::kNothing)),
      fd_(std::exchange(other.fd_, -1)),
      status_(other.status_) {}

StoreStamp& StoreStamp::operator=(StoreStamp&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        seen_ = std::exchange(other.seen_, Seen::kNothing);
        fd_ = std::exchange(other.fd_, -1);
        status_ = other.status_;
    }
    return *this;
}

StoreStamp StoreStamp::ofMissingFile() {
    StoreStamp stamp;
    stamp.seen_ = Seen::kMissingFile;
    return stamp;
}

StoreStamp StoreStamp::ofOpenFile(int fd) {
    StoreStamp stamp;
    stamp.fd_ = fd;
    if (::fstat(fd, &stamp.status_) == 0) {
        stamp.seen_ = Seen::kFile;
    }
    return stamp;
}

bool StoreStamp::current(const std::filesystem::path& file) const {
    struct stat now {};
    const bool exists = ::stat(file.c_str(), &now) == 0;
    switch (seen_) {
        case Seen::kNothing:
            return false;
        case Seen::kMissingFile:
            // Only ENOENT counts as still missing. errno comes from the stat above, so no other
            // call may come between them.
            return !exists && errno == ENOENT;
        case Seen::kFile:
            // Device and inode catch a file renamed into place, size and times an edit of the same
            // inode. The change time moves even when the modification time is put back.
            return exists && now.st_dev == status_.st_dev && now.st_ino == status_.st_ino &&
                   now.st_size == status_.st_size && sameTime(now.st_mtim, status_.st_mtim) &&
                   sameTime(now.st_ctim, status_.st_ctim);
    }
    return false;
}

}  // namespace registry
