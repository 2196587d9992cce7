#pragma once

#include <QString>

#include "file_chooser.h"
#include "open_file_name.h"

class QWidget;

namespace sonarello {

// The routines behind the property page's browse button, with the one open-file record they share.
namespace modFileOpen {

// The file buffer's length in characters; its 8-bit form may take more bytes.
inline constexpr std::uint32_t kFileBufferLength = 1024;
inline constexpr std::uint32_t kFileTitleLength = 512;
inline constexpr std::uint32_t kOpenFlags =
    shell::kOfnCreatePrompt | shell::kOfnExplorer | shell::kOfnNoDereferenceLinks | shell::kOfnLongNames;

// The module's record: it outlives every page, and each ShowOpenDialog writes its fields again.
shell::OpenFileName& record();

// Replaces the dialog (tests give a scripted one). Until called, the process's real dialog is used.
void useFileChooser(shell::FileChooser& chooser);
// Back to the state the library loads with (tests only).
void resetState();

// Runs the open-file dialog, modal to `owner` (may be null), starting from `currentText`. Returns
// the whole 1024-character file buffer as the dialog left it (the chosen path, a NUL, the rest of
// the buffer) when a file was confirmed; an empty string when the dialog was cancelled or failed.
// A current text that does not fit the buffer starts the dialog with an empty name field in that
// text's folder; a bare name (no folder) starts it in the current folder, where that name is found.
QString ShowOpenDialog(QWidget* owner, const QString& currentText);

// The path cut back to its last "/", ":" or "\", that character included; "" when it has none.
QString StripFileName(const QString& path);

// The folder that holds the component's own library, without a trailing separator unless it is "/".
QString componentFolder();

}  // namespace modFileOpen
}  // namespace sonarello
