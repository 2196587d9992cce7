#include "short_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace mci {
namespace {

// Whitespace, control bytes, quotes or bytes of other encodings would change or break the command
// the name goes into, so only a conservative set passes as it is.
bool isCarriedAsItIs(std::string_view text) {
    constexpr std::string_view kPunctuation = "/._-+,~@";
    return !text.empty() && std::all_of(text.begin(), text.end(), [kPunctuation](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               kPunctuation.find(c) != std::string_view::npos;
    });
}

// A real folder (not a link to one) of this user's that no one else may enter.
bool isPrivateFolder(const std::string& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

// Templates for mkdtemp, best first (it replaces the trailing XXXXXX with random characters): the user's
// runtime folder while its subfolder is private, then the temporary folder. A folder at a guessable name
// could be another user's, so none is reused.
std::vector<std::string> folderTemplates() {
    std::vector<std::string> templates;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        const std::string shared = std::string(runtime) + "/tavoliere-mci";
        if ((::mkdir(shared.c_str(), 0700) == 0 || errno == EEXIST) && isPrivateFolder(shared)) {
            templates.push_back(shared + "/XXXXXX");
        }
    }
    const char* temporary = std::getenv("TMPDIR");
    if (temporary != nullptr && temporary[0] == '/') {
        templates.push_back(std::string(temporary) + "/tavoliere-mci-XXXXXX");
    }
    templates.emplace_back("/tmp/tavoliere-mci-XXXXXX");
    return templates;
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

// This process's folder of links and the links it keeps there, removed at exit.
class OwnLinks {
  public:
    OwnLinks() = default;
    OwnLinks(const OwnLinks&) = delete;
    OwnLinks& operator=(const OwnLinks&) = delete;
    ~OwnLinks() {
        // A forked child that never named a file must not remove its parent's links.
        if (owner_ == ::getpid()) {
            removeAll();
        }
    }

    // The link to `target`, made or reused; empty on failure.
    std::string linkTo(const std::string& target) {
        const std::lock_guard lock(mutex_);
        if (!haveFolder()) {
            return {};
        }
        const auto kept = std::find_if(links_.begin(), links_.end(),
                                       [&target](const KeptLink& entry) { return entry.target == target; });
        if (kept != links_.end()) {
            const KeptLink reused = *kept;
            links_.erase(kept);
            if (linksTo(reused.link, target)) {
                links_.push_back(reused);
                return reused.link;
            }
            ::unlink(reused.link.c_str());
        }
        // Numbered rather than named after the file, so the name stays short.
        const std::string link = folder_ + "/" + std::to_string(++made_) + safeExtension(target);
        if (::symlink(target.c_str(), link.c_str()) != 0) {
            return {};
        }
        links_.push_back({target, link});
        while (links_.size() > kKeptLinks) {
            ::unlink(links_.front().link.c_str());
            links_.pop_front();
        }
        return link;
    }

    // A name handed out before and named again, for another play: it is kept as the newest.
    void touch(const std::string& name) {
        const std::lock_guard lock(mutex_);
        if (owner_ != ::getpid()) {
            return;
        }
        const auto kept = std::find_if(links_.begin(), links_.end(),
                                       [&name](const KeptLink& entry) { return entry.link == name; });
        if (kept != links_.end()) {
            const KeptLink again = *kept;
            links_.erase(kept);
            links_.push_back(again);
        }
    }

  private:
    // Whether a private folder is at hand, made when there is none or the one made before no
    // longer passes (removed, or replaced by something that is not this user's closed folder).
    bool haveFolder() {
        if (owner_ != ::getpid()) {
            // First use, or a forked child: what is known belongs to the parent.
            owner_ = ::getpid();
            folder_.clear();
            links_.clear();
        }
        if (!folder_.empty() && isPrivateFolder(folder_)) {
            return true;
        }
        folder_.clear();
        links_.clear();
        for (std::string folderTemplate : folderTemplates()) {
            if (isCarriedAsItIs(folderTemplate) && ::mkdtemp(folderTemplate.data()) != nullptr) {
                folder_ = folderTemplate;
                return true;
            }
        }
        return false;
    }

    void removeAll() {
        for (const KeptLink& kept : links_) {
            ::unlink(kept.link.c_str());
        }
        links_.clear();
        if (!folder_.empty() && isPrivateFolder(folder_)) {
            ::rmdir(folder_.c_str());
        }
    }

    struct KeptLink {
        std::string target;
        std::string link;
    };

    std::mutex mutex_;
    pid_t owner_ = 0;
    std::string folder_;
    std::uint64_t made_ = 0;
    std::deque<KeptLink> links_;  // oldest first
};

OwnLinks& ownLinks() {
    static OwnLinks links;
    return links;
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
    if (isCarriedAsItIs(path) && path.size() < bufferSize) {
        ownLinks().touch(path);
    } else {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (resolved == nullptr) {
            return fail();
        }
        shortName = ownLinks().linkTo(resolved);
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
