/*
 * Copies both string views into owned strings, so recorded calls stay readable after the caller's
 * text is gone.
 */
#include "recording_document_opener.h"

namespace shell {

std::int32_t RecordingDocumentOpener::openDocument(QWidget* owner, std::string_view verb,
                                                   std::string_view file) {
    calls_.push_back(Call{owner, std::string(verb), std::string(file)});
    return result_;
}

}  // namespace shell
