/*
 * Turns an OpenFileName record into an OpenFileRequest, and later puts the chosen path back into
 * such a record. parseOpenFileName checks the size, lengths and filter list before it fills a
 * request, so a refused record yields a reason and no half-read result. writeChosenPath relies on
 * those checks: it compares with maxFile and maxFileTitle, not with the real buffer sizes, so the
 * record must have passed the first function.
 */
#include "open_file_request.h"

#include <algorithm>
#include <limits>

namespace shell {
namespace {

ParsedRequest refuse(std::string why) { return ParsedRequest{std::nullopt, std::move(why)}; }

// Strips spaces and nothing else; tabs stay. For "  a b " first is 2 and the last non-space is 4,
// so 4 - 2 + 1 = 3 characters remain.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> splitPatterns(std::string_view text) {
    std::vector<std::string> patterns;
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        const std::string_view pattern = trimmed(text.substr(0, end));
        if (!pattern.empty()) {
            patterns.emplace_back(pattern);
        }
        // With no semicolon left the rest must become empty here: npos + 1 wraps to 0, so a plain
        // substr would return the same text and the loop would not end.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return patterns;
}

// Pairs of NUL-ended texts up to an empty one; nullopt when the list is not ended that way or a
// pair lacks its patterns.
std::optional<std::vector<FileFilter>> parseFilters(std::string_view filter) {
    std::vector<FileFilter> filters;
    if (filter.empty()) {
        return filters;
    }
    // Cuts the next text off the front of filter, which is a local view, so the record's own
    // string is untouched.
    auto nextText = [&filter]() -> std::optional<std::string_view> {
        const std::size_t end = filter.find('\0');
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view text = filter.substr(0, end);
        filter.remove_prefix(end + 1);
        return text;
    };
    while (true) {
        const auto label = nextText();
        if (!label) {
            return std::nullopt;
        }
        if (label->empty()) {
            return filters;
        }
        const auto patterns = nextText();
        // Patterns of blanks and semicolons, such as " ; ", count as missing.
        if (!patterns || splitPatterns(*patterns).empty()) {
            return std::nullopt;
        }
        filters.push_back(FileFilter{std::string(*label), splitPatterns(*patterns)});
    }
}

}  // namespace

ParsedRequest parseOpenFileName(const OpenFileName& record) {
    if (record.structSize != kOpenFileNameSize) {
        return refuse("the record size must be " + std::to_string(kOpenFileNameSize) + ", not " +
                      std::to_string(record.structSize));
    }
    if (record.maxFile == 0 || record.maxFile > record.file.size()) {
        return refuse("the file buffer length must be between 1 and the buffer's size");
    }
    if (record.maxFileTitle > record.fileTitle.size()) {
        return refuse("the file title length must not exceed its buffer's size");
    }
    auto filters = parseFilters(record.filter);
    if (!filters) {
        return refuse("the filter must be pairs of NUL-ended texts followed by one more NUL");
    }
    OpenFileRequest request;
    request.owner = record.owner;
    // The record counts filters from 1, the request from 0: with two filters, 2 gives 1, while 0
    // and 3 fall back to 0. The size is needed here, so this comes before filters is moved from.
    request.selectedFilter =
        record.filterIndex >= 1 && record.filterIndex <= filters->size() ? record.filterIndex - 1 : 0;
    request.filters = std::move(*filters);
    // The name ends at the first NUL within maxFile bytes, or at maxFile when there is none.
    const std::string_view buffer = std::string_view(record.file).substr(0, record.maxFile);
    request.initialFile = std::string(trimmed(buffer.substr(0, buffer.find('\0'))));
    request.initialFolder = record.initialDir;
    request.title = record.title;
    request.defaultExtension = std::string(trimmed(record.defExt));
    if (!request.defaultExtension.empty() && request.defaultExtension.front() == '.') {
        request.defaultExtension.erase(0, 1);
    }
    request.fileMustExist = (record.flags & kOfnFileMustExist) != 0;
    request.createPrompt = (record.flags & kOfnCreatePrompt) != 0;
    request.pathMustExist = (record.flags & kOfnPathMustExist) != 0 || request.createPrompt;
    request.dereferenceLinks = (record.flags & kOfnNoDereferenceLinks) == 0;
    return ParsedRequest{std::move(request), {}};
}

bool writeChosenPath(OpenFileName& record, std::string_view path) {
    // The offsets stored below have 16 bits, so a path over 65535 bytes is refused even where the
    // buffer has room for it.
    if (path.empty() || path.find('\0') != std::string_view::npos || path.size() + 1 > record.maxFile ||
        path.size() > std::numeric_limits<std::uint16_t>::max()) {
        return false;
    }
    std::ranges::copy(path, record.file.begin());
    record.file[path.size()] = '\0';

    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view name = path.substr(nameStart);
    const std::size_t dot = name.rfind('.');
    record.fileOffset = static_cast<std::uint16_t>(nameStart);
    if (dot == std::string_view::npos) {
        record.fileExtension = static_cast<std::uint16_t>(path.size());
    } else {
        // For "/music/new song.mid" nameStart is 7 and dot is 8, which gives 16. A name ending in
        // a dot gives 0, and one without a dot gets the offset of the NUL.
        record.fileExtension = dot + 1 == name.size() ? 0 : static_cast<std::uint16_t>(nameStart + dot + 1);
    }
    // A name too long for the title buffer leaves the title as it was, and the call still
    // succeeds.
    if (record.maxFileTitle > 0 && name.size() + 1 <= record.maxFileTitle) {
        std::ranges::copy(name, record.fileTitle.begin());
        record.fileTitle[name.size()] = '\0';
    }
    return true;
}

}  // namespace shell
