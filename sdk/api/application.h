#pragma once

#include <cstdint>
#include <functional>

namespace sonarello_api {

// The Qt application the instances live in: the host's own, or one made here on first use.
// SONARELLO_OK, or the error code (the reason is then the last error).
std::int32_t ensureApplication();
// Records and gives SONARELLO_E_WRONG_THREAD, with the one reason every entry point gives for it.
std::int32_t wrongThread();
// Whether the caller is on the thread of the application (false when there is none yet).
bool onInstanceThread();
// Whether windows can be shown (not the offscreen or minimal platform).
bool hasDisplay();
// Runs the application's events until `done()` holds or `timeoutMs` passes (negative: no limit;
// 0: only what is pending).
void runEvents(std::int32_t timeoutMs, const std::function<bool()>& done);

}  // namespace sonarello_api
