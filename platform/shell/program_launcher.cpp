/*
 * Starts a program as a detached process after checking its path, and tells whether a path names
 * an ordinary or an executable file. The checks go from the form of the name to the file's
 * existence and then its permission, so the first one that fails decides the result.
 */
#include "program_launcher.h"

#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <system_error>

namespace shell {
namespace {

std::filesystem::path pathOf(std::string_view text) { return std::filesystem::path(std::string(text)); }

QString decoded(std::string_view text) {
    return QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace

bool fileExists(std::string_view path) {
    std::error_code error;
    // The error_code overload makes a failed lookup give false instead of throwing.
    return !path.empty() && std::filesystem::is_regular_file(pathOf(path), error);
}

bool isExecutable(std::string_view path) {
    return fileExists(path) && ::access(std::string(path).c_str(), X_OK) == 0;
}

StartResult ProcessLauncher::startProgram(std::string_view program,
                                          const std::vector<std::string>& arguments) {
    // A NUL would cut the path short in C calls, so such a name counts as not found.
    if (program.empty() || program.find('\0') != std::string_view::npos) {
        return StartResult::kNotFound;
    }
    if (!pathOf(program).is_absolute()) {
        return StartResult::kNotAbsolute;
    }
    std::error_code error;
    if (!std::filesystem::exists(pathOf(program), error)) {
        return StartResult::kNotFound;
    }
    if (!isExecutable(program)) {
        return StartResult::kNotExecutable;
    }
    QStringList qtArguments;
    for (const std::string& argument : arguments) {
        qtArguments.append(decoded(argument));
    }
    return QProcess::startDetached(decoded(program), qtArguments) ? StartResult::kStarted
                                                                  : StartResult::kFailed;
}

ProgramLauncher& systemProgramLauncher() {
    // Built on the first call and shared by later ones.
    static ProcessLauncher launcher;
    return launcher;
}

}  // namespace shell
