#pragma once

#include <QString>

namespace windows {

// The program directory followed by a file name written as "\intro.wav".
[[nodiscard]] inline QString ProgramFile(const QString& programDirectory, const QString& name) {
    QString file = name;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return programDirectory + file;
}

}  // namespace windows
