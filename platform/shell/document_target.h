#pragma once

#include <QUrl>
#include <cstdint>
#include <string_view>

namespace shell {

// What an "open" of `file` with `verb` would hand to the desktop: a valid url, or the failure
// number (see document_opener.h) when it must not be opened.
struct DocumentTarget {
    QUrl url;
    std::int32_t refusal = 0;
};

DocumentTarget documentTarget(std::string_view verb, std::string_view file);

}  // namespace shell
