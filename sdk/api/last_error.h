#pragma once

#include <QString>
#include <cstdint>

namespace sonarello_api {

// Records the reason for a failure on the calling thread; returns `code`.
std::int32_t setLastError(std::int32_t code, const QString& reason);
std::int32_t setLastError(std::int32_t code, const char* reason);
const char* lastError();

}  // namespace sonarello_api
