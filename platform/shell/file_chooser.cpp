#include "file_chooser.h"

namespace shell {

std::int32_t getOpenFileName(FileChooser& chooser, OpenFileName& record) {
    const ParsedRequest parsed = parseOpenFileName(record);
    if (!parsed.request) {
        return 0;
    }
    const std::optional<std::string> chosen = chooser.chooseFile(*parsed.request);
    return chosen && writeChosenPath(record, *chosen) ? 1 : 0;
}

ScriptedFileChooser::ScriptedFileChooser(std::vector<std::optional<std::string>> answers)
    : answers_(std::move(answers)) {}

std::optional<std::string> ScriptedFileChooser::chooseFile(const OpenFileRequest& request) {
    requests_.push_back(request);
    return next_ < answers_.size() ? answers_[next_++] : std::nullopt;
}

}  // namespace shell
