/*
 * Holds one root's keys as a flat list, each under its full path, and searches it from the start
 * by sameName. The tree exists only in the paths: ensure() adds missing parents, while
 * removeTree() and childNames() pick out keys by path prefix. Pointers from find() lead into the
 * list, so adding or removing keys may invalidate them.
 */
#include "hive.h"

#include <algorithm>

#include "key_path.h"

namespace registry {
namespace {

// One search for const and non-const callers.
template <typename Items, typename Name>
auto* findNamed(Items& items, std::string_view wanted, Name nameOf) {
    const auto found =
        std::ranges::find_if(items, [&](const auto& item) { return sameName(nameOf(item), wanted); });
    return found == items.end() ? nullptr : &*found;
}

std::string_view pathOf(const StoredKey& key) { return key.path; }
std::string_view nameOf(const StoredValue& value) { return value.name; }

}  // namespace

// Starts with the root key, whose path is empty, so looking up the empty path succeeds.
Hive::Hive() : keys_{StoredKey{}} {}

const StoredKey* Hive::find(std::string_view path) const { return findNamed(keys_, path, pathOf); }

StoredKey* Hive::find(std::string_view path) { return findNamed(keys_, path, pathOf); }

StoredKey& Hive::ensure(std::string_view path) {
    const auto names = splitKeyPath(path).value_or(std::vector<std::string>{});
    // Goes from the top down, so parents precede their children: A\B\C adds A, then A\B, then
    // A\B\C, each only if missing.
    for (std::size_t depth = 1; depth <= names.size(); ++depth) {
        std::string prefix = joinKeyPath(names, depth);
        if (find(prefix) == nullptr) {
            keys_.push_back(StoredKey{std::move(prefix), {}});
        }
    }
    // Searched again at the end because push_back may have moved the keys.
    return *find(path);
}

void Hive::removeTree(std::string_view path) {
    if (path.empty()) {
        return;
    }
    std::erase_if(keys_, [path](const StoredKey& key) { return isWithin(key.path, path); });
}

std::vector<std::string> Hive::childNames(std::string_view path) const {
    std::vector<std::string> names;
    for (const StoredKey& key : keys_) {
        if (key.path.empty() || !isWithin(key.path, path) || key.path.size() == path.size()) {
            continue;
        }
        // Cuts off the path and its separator; the root has neither. Below A, the key A\B leaves
        // B, while A\B\C leaves B\C, whose backslash shows it lies deeper.
        const std::string_view rest = std::string_view(key.path).substr(path.empty() ? 0 : path.size() + 1);
        if (rest.find('\\') == std::string_view::npos) {
            names.emplace_back(rest);
        }
    }
    return names;
}

const StoredValue* findValue(const StoredKey& key, std::string_view name) {
    return findNamed(key.values, name, nameOf);
}

void putValue(StoredKey& key, std::string_view name, ValueType type, std::vector<std::uint8_t> bytes) {
    StoredValue* existing = findNamed(key.values, name, nameOf);
    if (existing != nullptr) {
        // The name keeps the spelling it was first stored with.
        existing->type = type;
        existing->bytes = std::move(bytes);
        return;
    }
    key.values.push_back(StoredValue{std::string(name), type, std::move(bytes)});
}

bool eraseValue(StoredKey& key, std::string_view name) {
    return std::erase_if(key.values,
                         [name](const StoredValue& value) { return sameName(value.name, name); }) > 0;
}

}  // namespace registry
