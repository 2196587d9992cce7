#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform_registry_export.h"
#include "registry.h"

namespace registry {

struct StoredValue {
    std::string name;
    ValueType type = ValueType::kBinary;
    std::vector<std::uint8_t> bytes;
};

struct StoredKey {
    std::string path;  // names joined by "\", in the case they were created with
    std::vector<StoredValue> values;
};

// The keys and values of one root, in the order they were created. The root key (empty path)
// always exists; every other key's parents exist too. Paths given here are already valid
// (see splitKeyPath).
class PLATFORM_REGISTRY_EXPORT Hive {
  public:
    Hive();

    [[nodiscard]] const StoredKey* find(std::string_view path) const;
    StoredKey* find(std::string_view path);

    // The key at `path`, created with its missing parents when absent.
    StoredKey& ensure(std::string_view path);

    // Removes the key at `path` and every key below it. The root key is never removed.
    void removeTree(std::string_view path);

    // The last names of the keys directly below `path`.
    [[nodiscard]] std::vector<std::string> childNames(std::string_view path) const;

    [[nodiscard]] const std::vector<StoredKey>& keys() const { return keys_; }

  private:
    std::vector<StoredKey> keys_;
};

PLATFORM_REGISTRY_EXPORT const StoredValue* findValue(const StoredKey& key, std::string_view name);

// Sets or replaces a value, keeping the place of one it replaces.
PLATFORM_REGISTRY_EXPORT void putValue(StoredKey& key, std::string_view name, ValueType type,
                                       std::vector<std::uint8_t> bytes);

// False when there was no value of that name.
PLATFORM_REGISTRY_EXPORT bool eraseValue(StoredKey& key, std::string_view name);

}  // namespace registry
