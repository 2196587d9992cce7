/*
 * Serves keys and values from two cached stores, one for each root. A handle stands for a root, a
 * path and an access mode, not for a place in a hive, so each use looks the key up again and
 * notices when another process deleted it. Reads go through load() and writes through change(),
 * which runs an edit on the current hive and saves it. The public calls that use handles, stores
 * or the last error hold mutex_ throughout; the private helpers expect it to be held and must not
 * lock it again.
 */
#include "file_registry.h"

#include <algorithm>
#include <cstring>

#include "hive.h"
#include "key_path.h"
#include "store_file.h"

namespace registry {
namespace {

bool isKnownRoot(Root root) { return root == Root::kCurrentUser || root == Root::kLocalMachine; }

// An enum can hold a number cast to it by a caller, such as 5, which matches no case and gives
// false.
bool isKnownType(ValueType type) {
    switch (type) {
        case ValueType::kString:
        case ValueType::kExpandString:
        case ValueType::kBinary:
        case ValueType::kNumber:
            return true;
    }
    return false;
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// Paths are made absolute once, so a later change of the working directory does not move the
// stores.
FileRegistry::FileRegistry(StoreLocation location)
    : currentUser_(std::filesystem::absolute(location.currentUserFile)),
      localMachine_(std::filesystem::absolute(location.localMachineFile)) {}

const std::filesystem::path& FileRegistry::fileOf(Root root) const {
    return root == Root::kLocalMachine ? localMachine_.file() : currentUser_.file();
}

// Anything but kLocalMachine falls to the current user's store, so calls that take a root from
// outside check it with isKnownRoot() first.
CachedStore& FileRegistry::storeOf(Root root) {
    return root == Root::kLocalMachine ? localMachine_ : currentUser_;
}

// Returns the status it was given, so a caller can record the message and leave in one statement.
Status FileRegistry::fail(Status status, std::string message) {
    lastError_ = std::move(message);
    return status;
}

Status FileRegistry::succeed() {
    lastError_.clear();
    return Status::kSuccess;
}

// The pointer stays good while other handles are added, since a map does not move its entries, but
// not after this handle is closed.
const FileRegistry::OpenKey* FileRegistry::findOpen(KeyHandle key) const {
    const auto found = handles_.find(key);
    return found == handles_.end() ? nullptr : &found->second;
}

const FileRegistry::OpenKey* FileRegistry::findWritable(KeyHandle key, Status& refusal) {
    const OpenKey* open = findOpen(key);
    if (open == nullptr) {
        refusal = fail(Status::kInvalidHandle, "not an open key");
        return nullptr;
    }
    if (open->access != Access::kReadWrite) {
        refusal = fail(Status::kAccessDenied, "key " + inQuotes(open->path) + " was opened for reading only");
        return nullptr;
    }
    return open;
}

KeyHandle FileRegistry::addHandle(OpenKey openKey) {
    // The counter wraps from 4294967295 to 0, which is kNoKey and is skipped, as are numbers still
    // open: with 1 still in use after the wrap, the next handle is 2.
    while (nextHandle_ == kNoKey || handles_.contains(nextHandle_)) {
        ++nextHandle_;
    }
    const KeyHandle key = nextHandle_++;
    handles_.emplace(key, std::move(openKey));
    return key;
}

// Success leaves lastError_ alone, because the caller may still fail on what it finds in the hive;
// the caller ends with succeed() itself.
Status FileRegistry::load(Root root, const Hive*& hive) {
    std::string error;
    const Status status = storeOf(root).read(hive, error);
    return status == Status::kSuccess ? status : fail(status, std::move(error));
}

// The edit runs with mutex_ held, so it may call fail() but none of the public methods that lock.
Status FileRegistry::change(Root root, const std::function<Status(Hive&)>& edit) {
    const std::filesystem::path& file = fileOf(root);
    if (!storeWritable(file)) {
        return fail(Status::kAccessDenied, file.string() + ": the registry store may not be written");
    }
    std::string error;
    if (const Status status = storeOf(root).change(edit, error); status != Status::kSuccess) {
        // An empty error means the edit refused and has already set lastError_ through fail().
        // Calling fail() again here would wipe that message.
        return error.empty() ? status : fail(status, std::move(error));
    }
    return succeed();
}

Status FileRegistry::openKey(Root root, std::string_view path, Access access, KeyHandle& key) {
    const std::lock_guard guard(mutex_);
    key = kNoKey;
    if (!isKnownRoot(root)) {
        return fail(Status::kInvalidHandle, "unknown registry root");
    }
    if (access != Access::kRead && access != Access::kReadWrite) {
        return fail(Status::kInvalidParameter, "unknown access mode");
    }
    if (!splitKeyPath(path)) {
        return fail(Status::kInvalidParameter, "malformed key path " + inQuotes(path));
    }
    const Hive* hive = nullptr;
    if (const Status status = load(root, hive); status != Status::kSuccess) {
        return status;
    }
    const StoredKey* stored = hive->find(path);
    if (stored == nullptr) {
        return fail(Status::kKeyNotFound, "no key " + inQuotes(path));
    }
    // Checked after the lookup, so a missing key in a store that may not be written gives
    // kKeyNotFound, not kAccessDenied.
    if (access == Access::kReadWrite && !storeWritable(fileOf(root))) {
        return fail(Status::kAccessDenied, fileOf(root).string() + ": the registry store may not be written");
    }
    // The handle keeps the path as stored, not as asked for: opening "SOFTWARE" on a key created
    // as "Software" keeps "Software", which later messages then show.
    key = addHandle(OpenKey{root, stored->path, access});
    return succeed();
}

Status FileRegistry::createKey(Root root, std::string_view path, KeyHandle& key) {
    const std::lock_guard guard(mutex_);
    key = kNoKey;
    if (!isKnownRoot(root)) {
        return fail(Status::kInvalidHandle, "unknown registry root");
    }
    if (!splitKeyPath(path)) {
        return fail(Status::kInvalidParameter, "malformed key path " + inQuotes(path));
    }
    // Copied out inside the edit, because the reference from ensure() belongs to the hive and
    // should not outlive the edit. The handle is added only once the save has succeeded, so a
    // failed save leaves no handle to a key that is not in the file.
    std::string storedPath;
    const Status status = change(root, [&](Hive& hive) {
        storedPath = hive.ensure(path).path;
        return Status::kSuccess;
    });
    if (status == Status::kSuccess) {
        key = addHandle(OpenKey{root, storedPath, Access::kReadWrite});
    }
    return status;
}

Status FileRegistry::closeKey(KeyHandle key) {
    const std::lock_guard guard(mutex_);
    if (handles_.erase(key) == 0) {
        return fail(Status::kInvalidHandle, "not an open key");
    }
    return succeed();
}

Status FileRegistry::queryValue(KeyHandle key, std::string_view name, ValueType& type,
                                std::span<std::uint8_t> buffer, std::uint32_t& byteCount) {
    const std::lock_guard guard(mutex_);
    const OpenKey* open = findOpen(key);
    if (open == nullptr) {
        return fail(Status::kInvalidHandle, "not an open key");
    }
    if (!isValidValueName(name)) {
        return fail(Status::kInvalidParameter, "malformed value name");
    }
    const Hive* hive = nullptr;
    if (const Status status = load(open->root, hive); status != Status::kSuccess) {
        return status;
    }
    const StoredKey* stored = hive->find(open->path);
    if (stored == nullptr) {
        return fail(Status::kKeyNotFound, "key " + inQuotes(open->path) + " was deleted");
    }
    const StoredValue* value = findValue(*stored, name);
    if (value == nullptr) {
        return fail(Status::kValueNotFound, "no value " + inQuotes(name) + " in key " + inQuotes(open->path));
    }
    // Set before the size test so that kMoreData reports the size too: a 12-byte value with an
    // 8-byte buffer gives byteCount 12 and copies nothing.
    type = value->type;
    byteCount = static_cast<std::uint32_t>(value->bytes.size());
    // Only a null pointer asks for the size alone. An empty buffer with a non-null pointer gives
    // kMoreData unless the value is empty as well.
    if (buffer.data() == nullptr) {
        return succeed();
    }
    if (value->bytes.size() > buffer.size()) {
        return fail(Status::kMoreData,
                    "value " + inQuotes(name) + " needs " + std::to_string(byteCount) + " bytes");
    }
    std::ranges::copy(value->bytes, buffer.begin());
    return succeed();
}

Status FileRegistry::setValue(KeyHandle key, std::string_view name, ValueType type,
                              std::span<const std::uint8_t> bytes) {
    const std::lock_guard guard(mutex_);
    Status refusal = Status::kSuccess;
    const OpenKey* open = findWritable(key, refusal);
    if (open == nullptr) {
        return refusal;
    }
    // Checked before change(), so a malformed value costs neither a lock nor a parse. Exactly
    // 1048576 bytes still pass.
    if (!isValidValueName(name) || !isKnownType(type) || bytes.size() > kMaxValueBytes ||
        (type == ValueType::kNumber && bytes.size() != 4)) {
        return fail(Status::kInvalidParameter, "malformed value " + inQuotes(name));
    }
    const std::string path = open->path;
    return change(open->root, [&](Hive& hive) {
        // Looked up inside the edit, where the hive has just been checked against the file under
        // its lock. A key deleted meanwhile is reported, not created again.
        StoredKey* stored = hive.find(path);
        if (stored == nullptr) {
            return fail(Status::kKeyNotFound, "key " + inQuotes(path) + " was deleted");
        }
        putValue(*stored, name, type, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        return Status::kSuccess;
    });
}

Status FileRegistry::deleteValue(KeyHandle key, std::string_view name) {
    const std::lock_guard guard(mutex_);
    Status refusal = Status::kSuccess;
    const OpenKey* open = findWritable(key, refusal);
    if (open == nullptr) {
        return refusal;
    }
    const std::string path = open->path;
    return change(open->root, [&](Hive& hive) {
        StoredKey* stored = hive.find(path);
        if (stored == nullptr) {
            return fail(Status::kKeyNotFound, "key " + inQuotes(path) + " was deleted");
        }
        // A failing edit stops the save, so deleting an absent value does not rewrite the file.
        if (!eraseValue(*stored, name)) {
            return fail(Status::kValueNotFound, "no value " + inQuotes(name) + " in key " + inQuotes(path));
        }
        return Status::kSuccess;
    });
}

Status FileRegistry::deleteKey(Root root, std::string_view path) {
    const std::lock_guard guard(mutex_);
    if (!isKnownRoot(root)) {
        return fail(Status::kInvalidHandle, "unknown registry root");
    }
    // The empty path splits without error, as the root key, so it needs its own test to be
    // refused.
    if (path.empty() || !splitKeyPath(path)) {
        return fail(Status::kInvalidParameter, "malformed key path " + inQuotes(path));
    }
    return change(root, [&](Hive& hive) {
        // removeTree() returns nothing, so a missing key has to be found out beforehand. Handles
        // open on removed keys stay in handles_, and since they hold paths they work again if the
        // same key is created anew.
        if (hive.find(path) == nullptr) {
            return fail(Status::kKeyNotFound, "no key " + inQuotes(path));
        }
        hive.removeTree(path);
        return Status::kSuccess;
    });
}

Status FileRegistry::subKeyNames(KeyHandle key, std::vector<std::string>& names) {
    const std::lock_guard guard(mutex_);
    const OpenKey* open = findOpen(key);
    if (open == nullptr) {
        return fail(Status::kInvalidHandle, "not an open key");
    }
    const Hive* hive = nullptr;
    if (const Status status = load(open->root, hive); status != Status::kSuccess) {
        return status;
    }
    if (hive->find(open->path) == nullptr) {
        return fail(Status::kKeyNotFound, "key " + inQuotes(open->path) + " was deleted");
    }
    names = hive->childNames(open->path);
    return succeed();
}

// Returns a copy taken under the lock. The message is shared by all threads, so another thread's
// call may replace or clear it before it is read here.
std::string FileRegistry::lastError() const {
    const std::lock_guard guard(mutex_);
    return lastError_;
}

Registry& systemRegistry() {
    // Built on the first call, and only once even when several threads arrive together.
    static FileRegistry registry(defaultStoreLocation());
    return registry;
}

}  // namespace registry
