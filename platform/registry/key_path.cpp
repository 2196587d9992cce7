/*
 * Checks, splits, joins and compares key paths and names. Comparison folds only A to Z, whatever
 * the locale, so bytes outside ASCII must match exactly.
 */
#include "key_path.h"

#include <algorithm>

#include "registry.h"

namespace registry {
namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// An empty name passes here because value names may be empty; splitKeyPath() refuses empty key
// names itself.
bool isValidName(std::string_view name) {
    return name.size() <= kMaxNameLength && name.find('\0') == std::string_view::npos;
}

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::string foldedName(std::string_view name) {
    std::string folded(name);
    std::ranges::transform(folded, folded.begin(), lowerAscii);
    return folded;
}

bool isWithin(std::string_view path, std::string_view ancestor) {
    if (ancestor.empty()) {
        return true;
    }
    if (path.size() == ancestor.size()) {
        return sameName(path, ancestor);
    }
    // The separator test keeps "SoftwareX" from counting as below "Software", while "software\App"
    // does, having its "\" at index 8.
    return path.size() > ancestor.size() && path[ancestor.size()] == '\\' &&
           sameName(path.substr(0, ancestor.size()), ancestor);
}

std::optional<std::vector<std::string>> splitKeyPath(std::string_view path) {
    std::vector<std::string> names;
    if (path.empty()) {
        return names;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('\\', start);
        // After a trailing "\" start equals the path's length, which substr() allows: "A\" yields
        // "A", then an empty name, and so nullopt.
        const std::string_view name = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (name.empty() || !isValidName(name)) {
            return std::nullopt;
        }
        names.emplace_back(name);
        if (end == std::string_view::npos) {
            return names;
        }
        start = end + 1;
    }
}

// Joins the first `count` names, or all when there are fewer: 2 of A, B, C gives "A\B", and 0
// gives the root's empty path.
std::string joinKeyPath(const std::vector<std::string>& names, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count && i < names.size(); ++i) {
        if (i > 0) {
            path += '\\';
        }
        path += names[i];
    }
    return path;
}

bool isValidValueName(std::string_view name) { return isValidName(name); }

}  // namespace registry
