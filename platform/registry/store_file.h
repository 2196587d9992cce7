#pragma once

#include <filesystem>
#include <string>

#include "hive.h"
#include "platform_registry_export.h"
#include "registry.h"

namespace registry {

// Reads one root's file. A missing file is an empty store (kSuccess). kStoreCorrupt when the text
// does not parse and kStoreIoError when the file cannot be read; `error` then says which file and why.
PLATFORM_REGISTRY_EXPORT Status loadStore(const std::filesystem::path& file, Hive& hive, std::string& error);

// Replaces the file with the hive's text: written beside it under a temporary name, flushed to disk
// and renamed over it, so readers see the old file or the new one and never a mix. Creates the
// folder when missing. kStoreIoError with `error` set when any step fails; the old file then stays.
PLATFORM_REGISTRY_EXPORT Status saveStore(const std::filesystem::path& file, const Hive& hive,
                                          std::string& error);

// True when the file could be replaced: it and its folder are writable, or, while it does not
// exist yet, the nearest existing folder above it is.
PLATFORM_REGISTRY_EXPORT bool storeWritable(const std::filesystem::path& file);

// Holds an exclusive lock on "<file>.lock" for one read-modify-write, so two processes that write
// the same root do not lose each other's changes.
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
