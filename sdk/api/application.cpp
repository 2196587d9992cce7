#include "application.h"

#include <components/display_probe.h>
#include <sonarello/sonarello.h>

#include <QApplication>
#include <QThread>
#include <chrono>
#include <optional>

#include "events/event_loop.h"
#include "last_error.h"

namespace sonarello_api {

std::int32_t ensureApplication() {
    if (QCoreApplication* app = QCoreApplication::instance(); app != nullptr) {
        if (QThread::currentThread() != app->thread()) {
            return wrongThread();
        }
        if (qobject_cast<QApplication*>(app) == nullptr) {
            return setLastError(SONARELLO_E_NO_APPLICATION,
                                "the host's Qt application is not a QApplication, which widgets need");
        }
        return SONARELLO_OK;
    }
    // Made once and kept for the life of the process, like the libraries it loads. Without a
    // display that answers (none named, or a stale one: Qt would end the process) the offscreen
    // platform lets the component play with its windows unseen.
    static char name[] = "sonarello";
    static char platformOption[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {name, platformOption, offscreen, nullptr};
    const components::DisplayProbe display = components::probeDisplay();  // until the application is made
    static int argc = display.reachable ? 1 : 3;
    static QApplication* const application = new QApplication(argc, argv);
    // Two first calls at once: the thread that waited for the other to make it is not its thread.
    if (QThread::currentThread() != application->thread()) {
        return wrongThread();
    }
    QApplication::setQuitOnLastWindowClosed(false);
    return SONARELLO_OK;
}

std::int32_t wrongThread() {
    return setLastError(SONARELLO_E_WRONG_THREAD,
                        "called outside the instance thread, the thread of the Qt application, which stays "
                        "the same for the life of the process");
}

bool onInstanceThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

bool hasDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void runEvents(std::int32_t timeoutMs, const std::function<bool()>& done) {
    std::optional<std::chrono::milliseconds> limit;
    if (timeoutMs >= 0) {
        limit = std::chrono::milliseconds(timeoutMs);
    }
    events::RunEventsUntil(done, limit);
}

}  // namespace sonarello_api
