#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "hive.h"
#include "platform_registry_export.h"
#include "registry.h"
#include "store_stamp.h"

namespace registry {

// One root's file and the hive last read from it or written to it. The file is parsed again only
// when it is no longer the one last seen (another process wrote it, or someone edited it), so a run
// of writes costs one parse instead of one per write, while every change from outside is still seen.
class PLATFORM_REGISTRY_EXPORT CachedStore {
  public:
    explicit CachedStore(std::filesystem::path file) : file_(std::move(file)) {}

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

    // The hive as the file holds it now; valid until the next call. On failure `error` says why.
    Status read(const Hive*& hive, std::string& error);

    // One read-modify-write under the file lock; saves only when `edit` succeeds. On a failure of
    // the file `error` says why; a failing edit gives its own status and describes it itself.
    Status change(const std::function<Status(Hive&)>& edit, std::string& error);

  private:
    Status refresh(std::string& error);

    std::filesystem::path file_;
    Hive hive_;
    StoreStamp stamp_;
};

}  // namespace registry
