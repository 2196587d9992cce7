#pragma once

#include <sonarello/control_site.h>
#include <sonarello/sonarello.h>

#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "values.h"

namespace sonarello_api {

// One instance behind a handle: its site, the texts handed out for it, its callbacks and the
// queue of its events.
class Player {
  public:
    Player(std::unique_ptr<components::ControlSite> site, sonarello_player* handle);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    [[nodiscard]] components::ControlSite& site() const { return *site_; }
    // Each call starts here: the texts of the previous call go.
    TextStore& startCall();

    void setEventCallback(sonarello_event_callback callback, void* userData);
    void setWakeupCallback(sonarello_wakeup_callback callback, void* userData);

    // The oldest queued event in `event`, its texts in the call's store; false when none.
    bool takeEvent(sonarello_event& event);
    [[nodiscard]] bool hasEvent() const { return !queue_.empty(); }
    // Set while a wait runs: ends it when an event is queued.
    std::function<void()> wakeWaiter;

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

    std::unique_ptr<components::ControlSite> site_;
    sonarello_player* handle_;
    TextStore texts_;
    sonarello_event_callback eventCallback_ = nullptr;
    void* eventUserData_ = nullptr;
    sonarello_wakeup_callback wakeupCallback_ = nullptr;
    void* wakeupUserData_ = nullptr;
    std::deque<QueuedEvent> queue_;
    std::vector<sonarello_value> eventArgs_;  // the arguments of the event last taken
    QMetaObject::Connection connection_;
};

}  // namespace sonarello_api
