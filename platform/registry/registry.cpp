/*
 * Works out where the two store files lie and turns text, numbers and statuses into the forms
 * callers use. The per-user file follows the environment, with the account's home as a fallback,
 * while the system-wide file comes from a folder fixed at build time. The byte helpers build data
 * for a value and touch no store themselves.
 */
#include "registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace registry {
namespace {

// $HOME, or the account's home when it is unset (as for some services); never a shared folder.
std::filesystem::path homeFolder() {
    // An empty HOME counts as unset; used as it stands, it would give the relative path ".config".
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    const passwd* account = ::getpwuid(::getuid());
    return account != nullptr && account->pw_dir != nullptr ? std::filesystem::path(account->pw_dir)
                                                            : std::filesystem::path("/");
}

}  // namespace

StoreLocation defaultStoreLocation() {
    std::filesystem::path configHome;
    // An empty or relative XDG_CONFIG_HOME is ignored, since it would make the store's place
    // depend on the current folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME");
        xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
        configHome = xdg;
    } else {
        configHome = homeFolder() / ".config";
    }
    return {configHome / "tavoliere" / "registry.txt",
            std::filesystem::path(TAVOLIERE_SYSTEM_REGISTRY_DIR) / "registry.txt"};
}

std::vector<std::uint8_t> stringBytes(std::string_view text, bool withNul) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    if (withNul) {
        bytes.push_back(0);
    }
    return bytes;
}

// Shifts and narrowing casts pick out the bytes, so the result does not depend on the machine's
// byte order: 0x12345678 gives 78 56 34 12.
std::vector<std::uint8_t> numberBytes(std::uint32_t number) {
    return {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8U),
            static_cast<std::uint8_t>(number >> 16U), static_cast<std::uint8_t>(number >> 24U)};
}

std::string_view statusName(Status status) {
    switch (status) {
        case Status::kSuccess:
            return "success";
        case Status::kKeyNotFound:
            return "key not found";
        case Status::kValueNotFound:
            return "value not found";
        case Status::kAccessDenied:
            return "access denied";
        case Status::kInvalidHandle:
            return "invalid handle";
        case Status::kInvalidParameter:
            return "invalid parameter";
        case Status::kMoreData:
            return "buffer too small";
        case Status::kStoreCorrupt:
            return "store file corrupt";
        case Status::kStoreIoError:
            return "store file unreadable or unwritable";
    }
    // Reached when a number outside the enum was cast to Status.
    return "unknown status";
}

}  // namespace registry
