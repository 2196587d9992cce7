#pragma once

#include <QProcess>
#include <QString>

namespace components::testing {

// An X display that no server holds (neither its lock file nor its socket exists), as ":N":
// DISPLAY set to it names a display that does not answer.
QString unusedXDisplay();

// Sets, for this process, the display variables to a stale X display and no platform, as an
// ssh session, cron or a container leaves them.
void nameAStaleXDisplay();

struct ProgramRun {
    bool finished = false;  // false: did not start, or still ran after a minute (then killed)
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString errors;  // what it wrote to standard error, or why it did not finish
};
// Runs `program` without arguments, with DISPLAY set to `display` (unset when empty) and no
// Wayland display or Qt platform named.
ProgramRun runWithDisplay(const QString& program, const QString& display);

// Checks that `program` ends with a failure status and exactly the given message, first with a
// stale X display (`staleMessage`'s %1 is that display), then with none named.
void expectEndsWithMessageWithoutADisplay(const QString& program, const QString& staleMessage,
                                          const QString& noDisplayMessage);

}  // namespace components::testing
