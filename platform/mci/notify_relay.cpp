/*
 * Hands over each play's end in two hops: post() queues an event to the relay itself, and event(),
 * run on the relay's thread, looks up the window by play id and posts it a NotifyEvent. Only
 * expect() and event() touch windows_, so it needs no lock while both run on that thread. An end
 * handled before its expect() is dropped.
 */
#include "notify_relay.h"

#include <QCoreApplication>

#include "mci_service.h"

namespace mci {
namespace {

class PlayEndedEvent final : public QEvent {
  public:
    PlayEndedEvent(std::uint64_t id, std::uint32_t result, std::uint32_t device)
        : QEvent(eventType()), playId(id), outcome(result), deviceId(device) {}
    static QEvent::Type eventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    const std::uint64_t playId;
    const std::uint32_t outcome;
    const std::uint32_t deviceId;
};

}  // namespace

QEvent::Type NotifyEvent::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

NotifyRelay::NotifyRelay() {
    // The constructing thread may be another one; queued events are delivered on the thread the
    // relay belongs to.
    if (const QCoreApplication* app = QCoreApplication::instance()) {
        moveToThread(app->thread());
    }
}

void NotifyRelay::expect(std::uint64_t playId, QObject* window) {
    if (window != nullptr) {
        // A repeated id keeps its first window.
        windows_.emplace(playId, window);
    }
}

void NotifyRelay::post(std::uint64_t playId, std::uint32_t outcome, std::uint32_t deviceId) {
    // The event queue takes ownership of the event and deletes it.
    QCoreApplication::postEvent(this, new PlayEndedEvent(playId, outcome, deviceId));
}

bool NotifyRelay::event(QEvent* event) {
    if (event->type() != PlayEndedEvent::eventType()) {
        return QObject::event(event);
    }
    const auto& ended = static_cast<const PlayEndedEvent&>(*event);
    const auto found = windows_.find(ended.playId);
    if (found == windows_.end()) {
        return true;
    }
    // Copied first, since erasing destroys the entry; it reads null once the window is gone.
    const QPointer<QObject> window = found->second;
    windows_.erase(found);
    if (window) {
        QCoreApplication::postEvent(window.data(), new NotifyEvent(ended.outcome, ended.deviceId));
    }
    return true;
}

}  // namespace mci
