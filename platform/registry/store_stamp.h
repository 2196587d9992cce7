#pragma once

#include <sys/stat.h>

#include <filesystem>

#include "platform_registry_export.h"

namespace registry {

// Which file a root's path named when the store last read or wrote it, with its size and times
// then. The stamp keeps that file open, so its inode number cannot be given to another file while
// the stamp lives: when the path still names that inode with the same size and times, nobody has
// replaced or edited the file since.
class PLATFORM_REGISTRY_EXPORT StoreStamp {
  public:
    StoreStamp() = default;  // nothing seen yet: never current
    ~StoreStamp();
    StoreStamp(StoreStamp&& other) noexcept;
    StoreStamp& operator=(StoreStamp&& other) noexcept;
    StoreStamp(const StoreStamp&) = delete;
    StoreStamp& operator=(const StoreStamp&) = delete;

    static StoreStamp ofMissingFile();
    // Takes `fd` over; a stamp that is never current when the file cannot be examined.
    static StoreStamp ofOpenFile(int fd);

    [[nodiscard]] bool current(const std::filesystem::path& file) const;

  private:
    enum class Seen { kNothing, kMissingFile, kFile };

    Seen seen_ = Seen::kNothing;
    int fd_ = -1;
    struct stat status_ {};
};

}  // namespace registry
