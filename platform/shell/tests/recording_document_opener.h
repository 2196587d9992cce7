#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document_opener.h"

namespace shell {

// A test double: records each call and answers with a fixed result.
class RecordingDocumentOpener final : public DocumentOpener {
  public:
    struct Call {
        QWidget* owner;
        std::string verb;
        std::string file;
    };
    explicit RecordingDocumentOpener(std::int32_t result = kOpenedDocument) : result_(result) {}
    std::int32_t openDocument(QWidget* owner, std::string_view verb, std::string_view file) override;
    [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }

  private:
    std::int32_t result_;
    std::vector<Call> calls_;
};

}  // namespace shell
