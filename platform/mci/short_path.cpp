#include "short_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mci {
namespace {

bool hasSpace(const std::string& text) { return text.find(' ') != std::string::npos; }

// `folder`, made if missing, when it is a real folder of this user's that no one else may enter.
bool isPrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info {};
    // lstat: a link planted under this name by someone else must not be followed.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

// The user's runtime folder when it is usable, else one in /tmp; the empty text when neither is.
std::string privateFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && !hasSpace(runtime)) {
        const std::string folder = std::string(runtime) + "/tavoliere-mci";
        if (isPrivateFolder(folder)) {
            return folder;
        }
    }
    const std::string fallback = "/tmp/tavoliere-mci-" + std::to_string(::geteuid());
    return isPrivateFolder(fallback) ? fallback : std::string();
}

std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    return hash;
}

// A short extension of letters and digits, kept so the link still looks like the file it names.
std::string safeExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos || path.size() - dot > 5) {
        return {};
    }
    for (std::size_t i = dot + 1; i < path.size(); ++i) {
        const char c = path[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return {};
        }
    }
    return path.substr(dot);
}

bool linksTo(const std::string& link, const std::string& target) {
    char current[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), current, sizeof current);
    return length >= 0 && static_cast<std::size_t>(length) == target.size() &&
           std::memcmp(current, target.data(), target.size()) == 0;
}

// The link to `target` in the private folder, made or reused; empty on failure.
std::string linkTo(const std::string& target) {
    const std::string folder = privateFolder();
    if (folder.empty()) {
        return {};
    }
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(fnv1a(target)));
    const std::string link = folder + "/" + name + safeExtension(target);
    if (linksTo(link, target)) {
        return link;
    }
    // Made under a temporary name and renamed over the old one, so the link never names another file.
    const std::string temporary = link + ".new" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) != 0 || ::rename(temporary.c_str(), link.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return {};
    }
    return link;
}

}  // namespace

std::uint32_t shortPathName(const char* longPath, char* buffer, std::uint32_t bufferSize) {
    const auto fail = [buffer, bufferSize] {
        if (bufferSize > 0) {
            buffer[0] = '\0';
        }
        return std::uint32_t{0};
    };
    if (longPath == nullptr || longPath[0] == '\0') {
        return fail();
    }
    const std::string path = longPath;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return fail();
    }
    std::string shortName = path;
    if (hasSpace(path) || path.size() >= bufferSize) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (resolved == nullptr) {
            return fail();
        }
        shortName = linkTo(resolved);
        std::free(resolved);
        if (shortName.empty()) {
            return fail();
        }
    }
    const auto needed = static_cast<std::uint32_t>(shortName.size() + 1);
    if (needed > bufferSize) {
        return needed;
    }
    std::memcpy(buffer, shortName.c_str(), needed);
    return needed - 1;
}

}  // namespace mci
