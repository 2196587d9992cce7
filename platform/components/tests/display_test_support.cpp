/*
 * Gives tests a display that does not answer and checks how a program ends without one.
 * unusedXDisplay picks the name; nameAStaleXDisplay puts it into this process's own environment,
 * while runWithDisplay changes a copy that just the child sees.
 * expectEndsWithMessageWithoutADisplay joins them, running the program once per case.
 */
#include "display_test_support.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <cstdlib>

namespace components::testing {

QString unusedXDisplay() {
    // Nothing reserves the number; it is free at the moment of the check. If /tmp/.X90-lock
    // exists, the result is ":91" or higher.
    for (int number = 90;; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) {
            return QStringLiteral(":%1").arg(number);
        }
    }
}

void nameAStaleXDisplay() {
    qputenv("DISPLAY", unusedXDisplay().toLocal8Bit());
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) {
        qunsetenv(name);
    }
}

ProgramRun runWithDisplay(const QString& program, const QString& display) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {QStringLiteral("DISPLAY"), QStringLiteral("QT_QPA_PLATFORM"),
                                QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("XDG_SESSION_TYPE")}) {
        environment.remove(name);
    }
    if (!display.isEmpty()) {
        environment.insert(QStringLiteral("DISPLAY"), display);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, {});
    ProgramRun run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished) {
        // Read before kill(), which would replace the reason with that of a crash. The second wait
        // then collects the killed process.
        run.errors = process.errorString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus();
    run.code = process.exitCode();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

void expectEndsWithMessageWithoutADisplay(const QString& program, const QString& staleMessage,
                                          const QString& noDisplayMessage) {
    const QString stale = unusedXDisplay();
    struct Case {
        QString display;  // empty: none named
        QString message;
    };
    const Case cases[] = {{stale, staleMessage.arg(stale)}, {QString(), noDisplayMessage}};
    for (const Case& c : cases) {
        const ProgramRun run = runWithDisplay(program, c.display);
        // Leaves this helper but not the calling test, and skips the remaining case.
        ASSERT_TRUE(run.finished) << run.errors.toStdString();
        EXPECT_EQ(run.status, QProcess::NormalExit) << c.display.toStdString();
        EXPECT_EQ(run.code, EXIT_FAILURE) << c.display.toStdString();
        // An exact comparison: a line break at the end or an extra warning on standard error makes
        // it fail.
        EXPECT_EQ(run.errors.toStdString(), c.message.toStdString());
    }
}

}  // namespace components::testing
