#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "open_file_name.h"

namespace shell {

struct FileFilter {
    std::string label;                  // "Midi Files"
    std::vector<std::string> patterns;  // {"*.mid"}
};

// What the dialog is asked to show, read from an OpenFileName record.
struct OpenFileRequest {
    QWidget* owner = nullptr;
    std::vector<FileFilter> filters;
    std::size_t selectedFilter = 0;  // index into filters, from 0
    std::string initialFolder;       // empty: the current folder
    std::string initialFile;         // empty: no name in the name field
    std::string title;
    std::string defaultExtension;  // without its dot; empty: none
    bool fileMustExist = false;
    bool pathMustExist = false;
    bool createPrompt = false;
    bool dereferenceLinks = true;
};

struct ParsedRequest {
    std::optional<OpenFileRequest> request;
    std::string error;  // why the record was refused, when request is empty
};

// Reads a record. Refused: a size other than kOpenFileNameSize, maxFile of 0 or beyond the file
// buffer, maxFileTitle beyond the title buffer, a filter that is not whole pairs ended by an empty
// text. kOfnCreatePrompt implies kOfnPathMustExist.
ParsedRequest parseOpenFileName(const OpenFileName& record);

// Writes a chosen path into the record's buffers as the dialog does on OK. False, with the record
// unchanged, when the path and its NUL do not fit in maxFile bytes.
bool writeChosenPath(OpenFileName& record, std::string_view path);

}  // namespace shell
