#pragma once

#include <cstdint>
#include <string_view>

class QWidget;

namespace shell {

// Results of opening a document: above 32 means it was handed to a handler; lower numbers say why not.
inline constexpr std::int32_t kOpenedDocument = 42;
inline constexpr std::int32_t kOpenFileNotFound = 2;  // a local file that does not exist (or an empty name)
inline constexpr std::int32_t kOpenAccessDenied = 5;  // a program: those are started, never "opened"
inline constexpr std::int32_t kOpenNoAssociation =
    31;  // an unknown verb or address kind, or no handler took it

// Opens a document or web address with the user's default handler, as the shell's "open" does.
// Accepted: the verb "open" or an empty verb; web addresses (http, https, ftp, mailto, or a bare
// name starting with "www."); an existing local file or folder, by path or file: address, that is
// not an executable program. The result is kOpenedDocument or one of the failure numbers above.
class DocumentOpener {
  public:
    virtual ~DocumentOpener() = default;
    virtual std::int32_t openDocument(QWidget* owner, std::string_view verb, std::string_view file) = 0;
};

// The real opener, through the desktop's handlers (xdg-open and the like).
class DesktopDocumentOpener final : public DocumentOpener {
  public:
    std::int32_t openDocument(QWidget* owner, std::string_view verb, std::string_view file) override;
};

DocumentOpener& systemDocumentOpener();

}  // namespace shell
