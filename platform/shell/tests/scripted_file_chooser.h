#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "file_chooser.h"

namespace shell {

// A test double: remembers each request and answers from a script, in order; cancels once the
// script is used up.
class ScriptedFileChooser final : public FileChooser {
  public:
    explicit ScriptedFileChooser(std::vector<std::optional<std::string>> answers = {});
    std::optional<std::string> chooseFile(const OpenFileRequest& request) override;

    [[nodiscard]] const std::vector<OpenFileRequest>& requests() const { return requests_; }

  private:
    std::vector<std::optional<std::string>> answers_;
    std::size_t next_ = 0;
    std::vector<OpenFileRequest> requests_;
};

}  // namespace shell
