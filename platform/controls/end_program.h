#pragma once
#include "platform_controls_export.h"

namespace controls {

// Ends the program at once: no window's close handling runs and nothing after the call does.
[[noreturn]] PLATFORM_CONTROLS_EXPORT void EndProgram();

}  // namespace controls
