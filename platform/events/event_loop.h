#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace events {

// Handles the events that are pending; when none is, sleeps until one arrives and handles it.
// Handlers of every window may run inside.
void DispatchNextEvents();

// Handles the events that are pending and returns at once.
void DispatchPendingEvents();

// Handles events until done() holds or `limit` has passed, and returns done(). done() is asked
// before the first round and after each, so a handler that makes it hold ends the run; while
// nothing happens the thread sleeps. A limit of zero handles only what is pending; no limit waits
// as long as it takes. Runs nest: a handler may run its own, which ends before this one goes on.
bool RunEventsUntil(const std::function<bool()>& done,
                    std::optional<std::chrono::milliseconds> limit = std::nullopt);

}  // namespace events
