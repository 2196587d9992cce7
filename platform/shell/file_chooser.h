#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "open_file_name.h"
#include "open_file_request.h"

namespace shell {

// Shows the open-file dialog for a request and gives the confirmed full path (local encoding), or
// nullopt when the user cancelled.
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    virtual std::optional<std::string> chooseFile(const OpenFileRequest& request) = 0;
};

// The open-file dialog call: reads the record, asks the chooser, writes the answer back. Nonzero
// when a file was confirmed and written into `record.file`; zero when the record is refused, the
// user cancels or the path does not fit, and then the record is left as it was.
std::int32_t getOpenFileName(FileChooser& chooser, OpenFileName& record);

// The real dialog: Qt's own file dialog, the same on every desktop, modal to the record's owner.
// With kOfnNoDereferenceLinks a link comes back as the link's own path.
class QtFileChooser final : public FileChooser {
  public:
    std::optional<std::string> chooseFile(const OpenFileRequest& request) override;
};

// The process's real chooser.
FileChooser& systemFileChooser();

}  // namespace shell
