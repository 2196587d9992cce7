/*
 * Forwards a repeating QTimer's timeout as tick(), the signal that elapse() also emits.
 */
#include "timer.h"

namespace controls {

Timer::Timer(int intervalMs, bool enabled, QObject* parent) : QObject(parent) {
    timer_.setInterval(intervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::tick);
    setEnabled(enabled);
}

void Timer::setEnabled(bool enabled) {
    if (enabled) {
        timer_.start();
    } else {
        timer_.stop();
    }
}

void Timer::elapse() {
    if (timer_.isActive()) {
        // Restarts before emitting, so a slot that disables the timer has the last word.
        timer_.start();
        emit tick();
    }
}

}  // namespace controls
