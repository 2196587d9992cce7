/*
 * Keeps one failure text per thread, as UTF-8 bytes copied from the reason; the pointer
 * lastError() gives holds until that thread records its next failure.
 */
#include "last_error.h"

#include <QByteArray>

namespace sonarello_api {
namespace {

QByteArray& lastErrorText() {
    thread_local QByteArray text;
    return text;
}

}  // namespace

std::int32_t setLastError(std::int32_t code, const QString& reason) {
    lastErrorText() = reason.toUtf8();
    return code;
}

std::int32_t setLastError(std::int32_t code, const char* reason) {
    lastErrorText() = reason;
    return code;
}

const char* lastError() { return lastErrorText().constData(); }

}  // namespace sonarello_api
