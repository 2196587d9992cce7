/*
 * Times the credits scroll with the steady clock and waits inside the event dispatch, arming a
 * one-shot timer first so the wait has an end.
 */
#include "scroll_clock.h"

#include <chrono>

#include "events/event_loop.h"

namespace windows {

SystemScrollClock::SystemScrollClock() {
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
}

std::uint32_t SystemScrollClock::tickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Truncating keeps the counter's arithmetic modulo 2^32.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SystemScrollClock::dispatchEventsWithin(int milliseconds) {
    // Restarting replaces a deadline left pending when an earlier wait ended early.
    wake_.start(milliseconds);
    events::DispatchNextEvents();
}

}  // namespace windows
