#pragma once

#include <components/control_site.h>
#include <sonarello/sonarello.h>

#include <QObject>
#include <deque>
#include <map>
#include <memory>

#include "handed_out.h"

namespace sonarello_api {

// One instance behind a handle: its site, what was handed out for it, its callbacks and the queue
// of its events.
class Player {
  public:
    Player(std::unique_ptr<components::ControlSite> site, sonarello_player* handle);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    [[nodiscard]] components::ControlSite& site() const { return *site_; }
    // Each call that hands out texts runs under a HandedOut::Call of this, begun once it has
    // read its arguments or before it reads any.
    HandedOut& handedOut() { return handedOut_; }

    void setEventCallback(sonarello_event_callback callback, void* userData);
    void setWakeupCallback(sonarello_wakeup_callback callback, void* userData);
    // At destroy: no callback of the instance runs from here on, not even for an event being
    // raised now.
    void retire();

    // The oldest queued event in `event`, its texts in `texts`; false when none.
    bool takeEvent(sonarello_event& event, TextStore& texts);
    [[nodiscard]] bool hasEvent() const { return !queue_.empty(); }
    [[nodiscard]] bool retired() const { return retired_; }

    // How deep the host's callbacks are nested right now, over all instances.
    static int callbackDepth();

  private:
    struct QueuedEvent {
        std::int32_t id = 0;
        QString name;
        components::Arguments args;
    };

    void onEvent(components::DispId id, components::Arguments& args);
    void callEventCallback(components::DispId id, const QString& name, components::Arguments& args);
    // An event's name, kept as long as the instance: a host that only listens keeps nothing more
    // per event.
    const char* eventName(components::DispId id, const QString& name);

    std::unique_ptr<components::ControlSite> site_;
    sonarello_player* handle_;
    HandedOut handedOut_;
    std::map<components::DispId, QByteArray> eventNames_;
    bool retired_ = false;
    sonarello_event_callback eventCallback_ = nullptr;
    void* eventUserData_ = nullptr;
    sonarello_wakeup_callback wakeupCallback_ = nullptr;
    void* wakeupUserData_ = nullptr;
    std::deque<QueuedEvent> queue_;
    QMetaObject::Connection connection_;
};

}  // namespace sonarello_api
