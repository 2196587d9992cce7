/*
 * Starts the host either as a window or as a script runner, both on the same ComponentLoader. The
 * display is probed before QApplication is made, because Qt ends the process itself when it cannot
 * open one. The exit code is 0 on success, 1 when there is no display, the script cannot be opened
 * or a line of it failed, and 2 for a wrong command line.
 */
#include <components/component_loader.h>
#include <components/display_probe.h>

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "host_window.h"
#include "script_interpreter.h"

// sonarello-host                 the developer's window
// sonarello-host --script FILE   runs FILE (or - for standard input) without a window
// sonarello-host --help          the usage and the script commands
int main(int argc, char* argv[]) {
    constexpr char kUsage[] = "usage: sonarello-host [--script FILE|-] [--help]\n";
    // Answered before the display is probed, so the help prints on a machine without one.
    if (argc == 2 && QByteArray(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        std::fputs(scriptCommandsHelp().toLocal8Bit().constData(), stdout);
        return 0;
    }
    const bool script = argc == 3 && QByteArray(argv[1]) == "--script";
    if (argc != 1 && !script) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Has to come before the probe and QApplication, which read the variable. A platform the user
    // has named is kept.
    if (script && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    components::DisplayProbe display = components::probeDisplay();
    if (!display.reachable) {
        const QString problem = display.name.isEmpty()
                                    ? QStringLiteral("no display is named")
                                    : QStringLiteral("cannot open the display ") + display.name;
        std::fprintf(stderr, "sonarello-host: %s (--script runs without one)\n", qPrintable(problem));
        return 1;
    }
    QApplication app(argc, argv);
    display.xConnection.reset();  // Qt has its own now
    components::ComponentLoader loader(components::ComponentLoader::defaultSearchFolders(),
                                       components::ComponentLoader::systemRegistry());
    if (!script) {
        HostWindow window(loader);
        window.show();
        return QApplication::exec();
    }
    QFile file;
    const QString name = QString::fromLocal8Bit(argv[2]);
    // The comma expression sets the name first and yields the result of open; "-" reads standard
    // input instead.
    const bool opened = name == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(name), file.open(QIODevice::ReadOnly));
    QTextStream out(stdout);
    if (!opened) {
        out << "error cannot open script " << name << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    // Qt::endl flushes, so each output line appears as soon as it is written.
    ScriptInterpreter interpreter(loader, [&out](const QString& line) { out << line << Qt::endl; });
    return interpreter.run(file) ? 0 : 1;
}
