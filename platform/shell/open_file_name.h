#pragma once

#include <cstdint>
#include <string>

class QWidget;

// The open-file dialog's record, in the 8-bit form: every text is bytes in the local encoding, and
// the file buffer is a fixed-size byte area the dialog writes into.
namespace shell {

inline constexpr std::uint32_t kOpenFileNameSize = 76;  // the record's declared size; any other is refused

// Flags the dialog honours; others are accepted and ignored.
inline constexpr std::uint32_t kOfnPathMustExist = 0x800;   // the chosen file's folder must exist
inline constexpr std::uint32_t kOfnFileMustExist = 0x1000;  // only existing files can be chosen
inline constexpr std::uint32_t kOfnCreatePrompt =
    0x2000;  // a missing file asks to be created (folder must exist)
inline constexpr std::uint32_t kOfnExplorer = 0x80000;  // always the case here
inline constexpr std::uint32_t kOfnNoDereferenceLinks =
    0x100000;                                             // a link comes back as itself, not its target
inline constexpr std::uint32_t kOfnLongNames = 0x200000;  // always the case here

struct OpenFileName {
    std::uint32_t structSize = 0;  // must be kOpenFileNameSize
    QWidget* owner = nullptr;      // the dialog is modal to this window; may be null
    // Pairs of display text and patterns (several patterns separated by ";"), each text ended by a
    // NUL, the list ended by one more NUL: "Midi Files\0*.mid\0All Files\0*.*\0\0". Empty: no filter.
    std::string filter;
    std::uint32_t filterIndex = 0;  // the pair first selected, from 1; 0 or past the end selects the first
    // In: the name the dialog starts with, up to the first NUL, trailing spaces ignored.
    // Out, on OK: the chosen full path and a NUL from the start; the bytes after them are kept.
    std::string file;
    std::uint32_t maxFile = 0;  // how much of `file` the dialog may use; 1..file.size()
    // Out, on OK, when maxFileTitle > 0 and it fits: the chosen name without its folder and a NUL.
    std::string fileTitle;
    std::uint32_t maxFileTitle = 0;  // 0..fileTitle.size()
    std::string initialDir;          // the folder to open in; empty: the current folder
    std::string title;               // the dialog's caption; empty: "Open"
    std::uint32_t flags = 0;
    std::uint16_t fileOffset = 0;     // out: where the name starts in `file`
    std::uint16_t fileExtension = 0;  // out: where the extension starts (after its dot), or the NUL when none
    std::string defExt;               // without its dot; added to a chosen name that has no extension
};

}  // namespace shell
