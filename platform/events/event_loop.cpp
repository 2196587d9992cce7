/*
 * Pumps the calling thread's Qt events, one round at a time or until a condition holds, with a
 * one-shot timer as the limit.
 */
#include "event_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace events {

void DispatchNextEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void DispatchPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool RunEventsUntil(const std::function<bool()>& done, std::optional<std::chrono::milliseconds> limit) {
    if (done()) {
        return true;
    }
    if (limit && limit->count() <= 0) {
        DispatchPendingEvents();
        return done();
    }
    // The timer's expiry both marks the limit and wakes a round that sleeps.
    bool late = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, [&late] { late = true; });
    // Without a limit the timer never starts, so only done() ends the loop.
    if (limit) {
        deadline.start(*limit);
    }
    while (!late) {
        DispatchNextEvents();
        // Asked before `late` is looked at again, so a condition met in the round of the expiry
        // still counts.
        if (done()) {
            return true;
        }
    }
    return false;
}

}  // namespace events
