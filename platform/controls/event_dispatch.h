#pragma once
#include "platform_controls_export.h"

namespace controls {

// Handles the events that are pending; when none is, sleeps until one arrives and handles it.
// Handlers of every window may run inside. Use it in a loop that waits for a handler to change
// some state: the loop costs no processor time while nothing happens.
PLATFORM_CONTROLS_EXPORT void DispatchNextEvents();

// Handles the events that are pending and returns at once, for loops that also poll a clock.
PLATFORM_CONTROLS_EXPORT void DispatchPendingEvents();

// Ends the program at once: no window's close handling runs and nothing after the call does.
[[noreturn]] PLATFORM_CONTROLS_EXPORT void EndProgram();

}  // namespace controls
