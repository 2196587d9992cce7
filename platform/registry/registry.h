#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform_registry_export.h"

// A typed key/value store in place of the system registry.
//
// Keys are paths of names separated by "\" ("Software\Microsoft\Shared Tools\MSINFO") under one of
// two roots; the empty path is the root key itself. Key and value names match without regard to
// ASCII case and keep the case they were first written with. A value has a name (the empty name is
// the key's default value), a type and its exact bytes: nothing is added or removed, so a string
// written with its terminating NUL is read back with it and one written without it is read back
// without it.
//
// Each root lives in one text file (its form is in store_text.h) that every write replaces atomically.
namespace registry {

// The two roots. The numbers are the 32-bit root handles callers may keep in place of the enum.
enum class Root : std::uint32_t {
    kCurrentUser = 0x80000001,   // per user: $XDG_CONFIG_HOME/tavoliere/registry.txt
    kLocalMachine = 0x80000002,  // system-wide: <system folder>/registry.txt
};

enum class ValueType : std::uint32_t {
    kString = 1,        // text, usually with its terminating NUL
    kExpandString = 2,  // text that names environment variables; stored and returned as is
    kBinary = 3,        // any bytes
    kNumber = 4,        // a 32-bit number, exactly 4 bytes, least significant byte first
};

enum class Access : std::uint32_t {
    kRead = 1,       // query only; writes through the handle give kAccessDenied
    kReadWrite = 2,  // query, set and delete values; needs a writable store file
};

// Results: 0 on success, a distinct non-zero code for each failure.
enum class Status : std::int32_t {
    kSuccess = 0,
    kKeyNotFound = 2,        // the key does not exist (or was deleted after it was opened)
    kValueNotFound = 3,      // the key exists but has no value of that name
    kAccessDenied = 5,       // a write through a read-only handle, or a store that may not be written
    kInvalidHandle = 6,      // not an open handle of this store (never opened, or already closed)
    kInvalidParameter = 87,  // a malformed key path or name, a number value not of 4 bytes, a value too large
    kMoreData = 234,         // the buffer is smaller than the value; the needed size is reported
    kStoreCorrupt = 1000,    // the root's file cannot be read as a store; describe with lastError()
    kStoreIoError = 1001,    // the root's file could not be read or written; describe with lastError()
};

// An open key. Zero is never a valid handle.
using KeyHandle = std::uint32_t;
inline constexpr KeyHandle kNoKey = 0;

// Limits that keep a store file readable by hand and bounded in memory.
inline constexpr std::size_t kMaxNameLength = 255;          // one key name or one value name
inline constexpr std::size_t kMaxValueBytes = 1024 * 1024;  // one value's data

// Where the two roots are kept. Tests point both at temporary files.
struct StoreLocation {
    std::filesystem::path currentUserFile;
    std::filesystem::path localMachineFile;
};

// The per-user file under $XDG_CONFIG_HOME (or ~/.config when unset or not absolute, the home being
// $HOME or else the account's own) and the system-wide file under the folder fixed when the program
// was built (by default /etc/tavoliere). Nothing outside the user's own settings can move the
// system-wide file: its entries name programs that get started.
PLATFORM_REGISTRY_EXPORT StoreLocation defaultStoreLocation();

class PLATFORM_REGISTRY_EXPORT Registry {
  public:
    virtual ~Registry() = default;

    // Opens an existing key. On success `key` receives a new handle that must be closed with
    // closeKey(); on failure `key` is kNoKey. Opening kReadWrite on a root whose file (or, when it
    // does not exist yet, whose folder) may not be written gives kAccessDenied.
    virtual Status openKey(Root root, std::string_view path, Access access, KeyHandle& key) = 0;

    // Opens a key for reading and writing, creating it and any missing parent keys first.
    virtual Status createKey(Root root, std::string_view path, KeyHandle& key) = 0;

    // Releases a handle. kInvalidHandle for one that is not open.
    virtual Status closeKey(KeyHandle key) = 0;

    // Reads the value `name` of an open key. `type` and `byteCount` always receive the value's type
    // and its size in bytes when the value exists. With a null buffer (buffer.data() == nullptr)
    // only those two are returned, with kSuccess. Otherwise the bytes are copied to the start of
    // `buffer` when they fit; when they do not, the result is kMoreData and `buffer` is untouched.
    // On every failure other than kMoreData, `type` and `byteCount` are left as they were.
    virtual Status queryValue(KeyHandle key, std::string_view name, ValueType& type,
                              std::span<std::uint8_t> buffer, std::uint32_t& byteCount) = 0;

    // Writes (or replaces) the value `name` with exactly `bytes`. Needs a kReadWrite handle.
    virtual Status setValue(KeyHandle key, std::string_view name, ValueType type,
                            std::span<const std::uint8_t> bytes) = 0;

    // Removes the value `name`. kValueNotFound when it is not there. Needs a kReadWrite handle.
    virtual Status deleteValue(KeyHandle key, std::string_view name) = 0;

    // Removes the key at `path` with all its values and all keys below it. The root key itself
    // cannot be deleted (kInvalidParameter). Handles open on removed keys then give kKeyNotFound.
    virtual Status deleteKey(Root root, std::string_view path) = 0;

    // The names of the keys directly below an open key, in the order they were created.
    virtual Status subKeyNames(KeyHandle key, std::vector<std::string>& names) = 0;

    // A sentence that explains the last failure on this store (file, line and reason for a
    // corrupt store file), or the empty string after a success.
    [[nodiscard]] virtual std::string lastError() const = 0;
};

// The store of this process at defaultStoreLocation(), created on first use.
PLATFORM_REGISTRY_EXPORT Registry& systemRegistry();

// The bytes of a string value: the text, followed by one NUL when `withNul` is true.
PLATFORM_REGISTRY_EXPORT std::vector<std::uint8_t> stringBytes(std::string_view text, bool withNul = true);

// The 4 bytes of a number value, least significant first (261 gives 05 01 00 00).
PLATFORM_REGISTRY_EXPORT std::vector<std::uint8_t> numberBytes(std::uint32_t number);

// A short English name of a status ("key not found") for messages.
PLATFORM_REGISTRY_EXPORT std::string_view statusName(Status status);

}  // namespace registry
