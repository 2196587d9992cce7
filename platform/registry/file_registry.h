#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "cached_store.h"
#include "hive.h"
#include "platform_registry_export.h"
#include "registry.h"

namespace registry {

// The real store: each root in its own text file, looked at on every call (and read again when it
// changed) and replaced atomically on every write, so several processes see each other's changes
// and a crash never leaves half a file.
// A root whose file is corrupt answers kStoreCorrupt to every call and is never overwritten; the
// other root keeps working. Safe to use from several threads.
class PLATFORM_REGISTRY_EXPORT FileRegistry final : public Registry {
  public:
    explicit FileRegistry(StoreLocation location);

    Status openKey(Root root, std::string_view path, Access access, KeyHandle& key) override;
    Status createKey(Root root, std::string_view path, KeyHandle& key) override;
    Status closeKey(KeyHandle key) override;
    Status queryValue(KeyHandle key, std::string_view name, ValueType& type, std::span<std::uint8_t> buffer,
                      std::uint32_t& byteCount) override;
    Status setValue(KeyHandle key, std::string_view name, ValueType type,
                    std::span<const std::uint8_t> bytes) override;
    Status deleteValue(KeyHandle key, std::string_view name) override;
    Status deleteKey(Root root, std::string_view path) override;
    Status subKeyNames(KeyHandle key, std::vector<std::string>& names) override;
    [[nodiscard]] std::string lastError() const override;

    [[nodiscard]] const std::filesystem::path& fileOf(Root root) const;

  private:
    struct OpenKey {
        Root root;
        std::string path;
        Access access;
    };

    Status fail(Status status, std::string message);
    Status succeed();
    const OpenKey* findOpen(KeyHandle key) const;
    // The open key behind a handle opened for writing; null with lastError set (status in `refusal`)
    // otherwise.
    const OpenKey* findWritable(KeyHandle key, Status& refusal);
    KeyHandle addHandle(OpenKey openKey);
    CachedStore& storeOf(Root root);
    // The root's hive as its file holds it now; valid until the next call on the root.
    Status load(Root root, const Hive*& hive);
    // One read-modify-write of a root under its file lock; saves only when `edit` succeeds.
    Status change(Root root, const std::function<Status(Hive&)>& edit);

    CachedStore currentUser_;
    CachedStore localMachine_;
    mutable std::mutex mutex_;
    std::map<KeyHandle, OpenKey> handles_;
    KeyHandle nextHandle_ = 1;
    std::string lastError_;
};

}  // namespace registry
