#pragma once

#include <string>
#include <string_view>

#include "open_file_name.h"

namespace shell::testing {

using namespace std::string_view_literals;

inline constexpr std::string_view kMidiFilter = "Midi Files\0*.mid\0All Files\0*.*\0\0"sv;

// The record as the component's browse button fills it: the current text padded with spaces to
// 1024 characters, 512 spaces for the title, the midi filter, "mid" and the four flags.
inline OpenFileName componentRecord(std::string_view currentText, std::string_view initialDir) {
    OpenFileName record;
    record.structSize = kOpenFileNameSize;
    record.filter = std::string(kMidiFilter);
    record.filterIndex = 1;
    record.file = std::string(currentText) + std::string(1024 - currentText.size(), ' ');
    record.maxFile = 1024;
    record.fileTitle = std::string(512, ' ');
    record.maxFileTitle = 512;
    record.initialDir = std::string(initialDir);
    record.title = "Open Midi File";
    record.flags = kOfnCreatePrompt | kOfnExplorer | kOfnNoDereferenceLinks | kOfnLongNames;
    static_assert((kOfnCreatePrompt | kOfnExplorer | kOfnNoDereferenceLinks | kOfnLongNames) == 0x00382000);
    record.defExt = "mid";
    return record;
}

}  // namespace shell::testing
