/*
 * Test doubles that note each call first and then answer it from values the test has set.
 * OfflineSongDouble's fields and the shortNames() table are static, so what one test leaves there
 * is seen by the next unless it is cleared.
 */
#include "recording_service.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>

namespace sonarello::testing {

std::uint32_t RecordingService::sendString(std::string_view command, QObject* callbackWindow,
                                           std::string& returnText) {
    log->push_back({std::string(command), callbackWindow});
    // Without a space, find gives npos and the whole command is the word. The last word below
    // works alike: rfind's npos plus 1 wraps to 0.
    const std::string word(command.substr(0, command.find(' ')));
    const auto found = results.find(word);
    const std::uint32_t result = found == results.end() ? 0 : found->second;
    if (completePlays && result == 0 && word == "play" && callbackWindow != nullptr) {
        // Posted rather than sent, so the completion arrives after this call has returned; the
        // event queue deletes the event.
        QCoreApplication::postEvent(callbackWindow, new mci::NotifyEvent(mci::kNotifySuccessful, 1));
    }
    const auto answer = answers.find(std::string(command.substr(command.rfind(' ') + 1)));
    returnText = answer == answers.end() ? std::string() : answer->second;
    return result;
}

mci::SongLength OfflineSongDouble::readLength(const std::string& path) {
    measured.push_back(path);
    return length;
}

mci::Error OfflineSongDouble::render(const mci::RenderRequest& request) {
    rendered.push_back(request);
    return renderResult;
}

std::string RecordingService::errorString(std::uint32_t error) const {
    return "The device failed with error " + std::to_string(error) + ".";
}

std::map<std::string, std::string>& shortNames() {
    static std::map<std::string, std::string> table;
    return table;
}

std::uint32_t tableShortPath(const char* longPath, char* buffer, std::uint32_t size) {
    const auto found = shortNames().find(longPath);
    const bool alreadyShort = std::any_of(shortNames().begin(), shortNames().end(),
                                          [&](const auto& entry) { return entry.second == longPath; });
    if (found == shortNames().end() && !alreadyShort) {
        if (size > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    const std::string name = alreadyShort ? std::string(longPath) : found->second;
    // A 10-character name needs size 11. With size 10 nothing is written and 11 comes back; on
    // success the result is 10, without the terminator, so a nonzero result below size means
    // success.
    if (name.size() + 1 > size) {
        return static_cast<std::uint32_t>(name.size() + 1);
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return static_cast<std::uint32_t>(name.size());
}

}  // namespace sonarello::testing
