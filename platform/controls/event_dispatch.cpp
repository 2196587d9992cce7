/*
 * Runs Qt's event queue from inside the caller's own loop, either sleeping for the next event or
 * only draining what is there.
 */
#include "event_dispatch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>
#include <cstdlib>

namespace controls {

void DispatchNextEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void DispatchPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void EndProgram() {
    // _Exit need not write out buffered streams, so they are flushed first.
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

}  // namespace controls
