#pragma once

#include <filesystem>
#include <string>

#include "hive.h"
#include "platform_registry_export.h"
#include "registry.h"
#include "store_stamp.h"

namespace registry {

// Reads one root's file, following links. A missing file is an empty store (kSuccess). kStoreCorrupt
// when the text does not parse and kStoreIoError when the file cannot be read; `error` then says
// which file and why. On success `stamp` records the file that was read.
PLATFORM_REGISTRY_EXPORT Status loadStore(const std::filesystem::path& file, Hive& hive, StoreStamp& stamp,
                                          std::string& error);

// Replaces the file with the hive's text: written under a new unguessable name beside it (never
// through a link planted there), flushed to disk and renamed over it, so readers see the old file or
// the new one and never a mix. A file that is a link stays one: its target is replaced instead.
// Creates the folder when missing. kStoreIoError with `error` set when any step fails; the old file
// then stays. On success `stamp` records the file written.
PLATFORM_REGISTRY_EXPORT Status saveStore(const std::filesystem::path& file, const Hive& hive,
                                          StoreStamp& stamp, std::string& error);

// True when the file could be replaced: the file a write replaces (its target, for a link) and that
// one's folder are writable, or, while it does not exist yet, the nearest existing folder above it is.
PLATFORM_REGISTRY_EXPORT bool storeWritable(const std::filesystem::path& file);

// Holds an exclusive lock on "<file>.lock" for one read-modify-write, so two processes that write
// the same root do not lose each other's changes. A lock file that is a link is refused, not
// followed.
class PLATFORM_REGISTRY_EXPORT StoreWriteLock {
  public:
    explicit StoreWriteLock(const std::filesystem::path& file);
    ~StoreWriteLock();
    StoreWriteLock(const StoreWriteLock&) = delete;
    StoreWriteLock& operator=(const StoreWriteLock&) = delete;

    [[nodiscard]] bool locked() const { return fd_ >= 0; }
    [[nodiscard]] const std::string& error() const { return error_; }

  private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace registry
