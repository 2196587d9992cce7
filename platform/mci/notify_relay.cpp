/*
 * Brings calls made on other threads to the thread the relay lives on, by wrapping each in a
 * private event posted to the relay itself. event() unwraps them there and posts a public event on
 * to the window that expect() stored under the play's id. Since only expect() and event() touch
 * windows_, both on that one thread, the map needs no lock. expect() has to run before the play's
 * events are handled, because an event whose id has no entry is dropped.
 */
#include "notify_relay.h"

#include <QCoreApplication>
#include <cmath>
#include <utility>

#include "mci_service.h"

namespace mci {
namespace {

class PlayEndedEvent final : public QEvent {
  public:
    PlayEndedEvent(std::uint64_t id, std::uint32_t result, std::uint32_t device)
        : QEvent(eventType()), playId(id), outcome(result), deviceId(device) {}
    static QEvent::Type eventType() {
        // Registered once, on first use. Initialization of a function-local static is thread-safe,
        // so first posts from two threads still agree on one number.
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    const std::uint64_t playId;
    const std::uint32_t outcome;
    const std::uint32_t deviceId;
};

class TextReachedEvent final : public QEvent {
  public:
    TextReachedEvent(std::uint64_t id, const SongText& reached)
        : QEvent(eventType()), playId(id), text(reached) {}
    static QEvent::Type eventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    const std::uint64_t playId;
    // A copy, since the event is handled after postText() has returned and the caller's text may
    // be gone.
    const SongText text;
};

class CallEvent final : public QEvent {
  public:
    explicit CallEvent(std::function<void()> function) : QEvent(eventType()), call(std::move(function)) {}
    static QEvent::Type eventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    const std::function<void()> call;
};

TextEvent::Kind textKind(SongText::Kind kind) {
    switch (kind) {
        case SongText::Kind::Lyric:
            return TextEvent::Kind::Lyric;
        case SongText::Kind::Marker:
            return TextEvent::Kind::Marker;
        case SongText::Kind::Text:
            break;
    }
    return TextEvent::Kind::Text;
}

}  // namespace

QEvent::Type TextEvent::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type NotifyEvent::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Qt delivers posted events on the thread an object lives in, so a relay built elsewhere moves to
// the application's thread. With no application yet, it stays on the thread that built it.
NotifyRelay::NotifyRelay() {
    if (const QCoreApplication* app = QCoreApplication::instance()) {
        moveToThread(app->thread());
    }
}

void NotifyRelay::expect(std::uint64_t playId, QObject* window) {
    if (window != nullptr) {
        // emplace keeps the window already stored if the id is still in the map.
        windows_.emplace(playId, window);
    }
}

void NotifyRelay::post(std::uint64_t playId, std::uint32_t outcome, std::uint32_t deviceId) {
    // The event queue takes ownership of the event and deletes it after delivery.
    QCoreApplication::postEvent(this, new PlayEndedEvent(playId, outcome, deviceId));
}

void NotifyRelay::postText(std::uint64_t playId, const SongText& text) {
    QCoreApplication::postEvent(this, new TextReachedEvent(playId, text));
}

void NotifyRelay::postCall(std::function<void()> call) {
    QCoreApplication::postEvent(this, new CallEvent(std::move(call)));
}

bool NotifyRelay::event(QEvent* event) {
    if (event->type() == CallEvent::eventType()) {
        static_cast<const CallEvent&>(*event).call();
        return true;
    }
    if (event->type() == TextReachedEvent::eventType()) {
        const auto& reached = static_cast<const TextReachedEvent&>(*event);
        const auto found = windows_.find(reached.playId);
        // The QPointer turns null once its window is destroyed. The entry stays after a text,
        // since more texts and the end may follow.
        if (found != windows_.end() && found->second) {
            QCoreApplication::postEvent(
                found->second.data(),
                new TextEvent(textKind(reached.text.kind), reached.text.text,
                              static_cast<std::int32_t>(std::lround(reached.text.milliseconds))));
        }
        return true;
    }
    if (event->type() != PlayEndedEvent::eventType()) {
        return QObject::event(event);
    }
    const auto& ended = static_cast<const PlayEndedEvent&>(*event);
    const auto found = windows_.find(ended.playId);
    if (found == windows_.end()) {
        return true;
    }
    // Copied out first, because erase() destroys the entry that `found` refers to. With the entry
    // gone, a later text or second end for this id goes nowhere.
    const QPointer<QObject> window = found->second;
    windows_.erase(found);
    if (window) {
        QCoreApplication::postEvent(window.data(), new NotifyEvent(ended.outcome, ended.deviceId));
    }
    return true;
}

}  // namespace mci
