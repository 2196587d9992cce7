/*
 * Saves every request, even past the script's end; a scripted nullopt also cancels, but uses up
 * its turn.
 */
#include "scripted_file_chooser.h"

namespace shell {

ScriptedFileChooser::ScriptedFileChooser(std::vector<std::optional<std::string>> answers)
    : answers_(std::move(answers)) {}

std::optional<std::string> ScriptedFileChooser::chooseFile(const OpenFileRequest& request) {
    requests_.push_back(request);
    return next_ < answers_.size() ? answers_[next_++] : std::nullopt;
}

}  // namespace shell
