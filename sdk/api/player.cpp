#include "player.h"

namespace sonarello_api {
namespace {

int depth = 0;

// Counts a host callback for as long as it runs.
class InCallback {
  public:
    InCallback() { ++depth; }
    ~InCallback() { --depth; }
    InCallback(const InCallback&) = delete;
    InCallback& operator=(const InCallback&) = delete;
};

}  // namespace

Player::Player(std::unique_ptr<components::ControlSite> site, sonarello_player* handle)
    : site_(std::move(site)), handle_(handle) {
    connection_ =
        QObject::connect(site_->control(), &components::Control::eventRaised,
                         [this](components::DispId id, components::Arguments& args) { onEvent(id, args); });
}

Player::~Player() { QObject::disconnect(connection_); }

int Player::callbackDepth() { return depth; }

void Player::setEventCallback(sonarello_event_callback callback, void* userData) {
    eventCallback_ = callback;
    eventUserData_ = userData;
}

void Player::setWakeupCallback(sonarello_wakeup_callback callback, void* userData) {
    wakeupCallback_ = callback;
    wakeupUserData_ = userData;
}

void Player::retire() {
    QObject::disconnect(connection_);
    retired_ = true;
    setEventCallback(nullptr, nullptr);
    setWakeupCallback(nullptr, nullptr);
}

const char* Player::eventName(components::DispId id, const QString& name) {
    const auto kept = eventNames_.try_emplace(id, name.toUtf8()).first;
    return kept->second.constData();
}

void Player::onEvent(components::DispId id, components::Arguments& args) {
    const components::MemberInfo* event = site_->control()->eventInterface().find(id);
    const QString name = event != nullptr ? event->name : QString();
    if (eventCallback_ != nullptr) {
        callEventCallback(id, name, args);
    }
    // Destroyed by the callback, or by one it called: the event goes nowhere.
    if (retired_) {
        return;
    }
    queue_.push_back({id, name, args});
    if (queue_.size() > SONARELLO_QUEUE_LENGTH) {
        queue_.pop_front();
    }
    if (wakeupCallback_ != nullptr) {
        const InCallback counted;
        wakeupCallback_(wakeupUserData_, handle_);
    }
}

void Player::callEventCallback(components::DispId id, const QString& name, components::Arguments& args) {
    // The callback's texts and its argument array stay through the calls it makes, and after it
    // returns as long as any other handed-out text.
    HandedOut::Held held(handedOut_);
    sonarello_value* values = held.texts().values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        values[i] = toValue(args[i], held.texts());
    }
    {
        const InCallback counted;
        eventCallback_(eventUserData_, handle_, id, eventName(id, name), values,
                       static_cast<std::int32_t>(args.size()));
    }
    // A by-reference argument the callback changed goes back to the raiser, converted to the
    // parameter's type; a value that does not convert leaves the argument as it was.
    const components::MemberInfo* event = site_->control()->eventInterface().find(id);
    for (std::size_t i = 0; event != nullptr && i < args.size() && i < event->parameters.size(); ++i) {
        const components::Parameter& parameter = event->parameters[i];
        if (!parameter.byReference) {
            continue;
        }
        const std::optional<components::Variant> changed = toVariant(values[i]);
        if (!changed) {
            continue;
        }
        if (const auto converted = changed->convertedTo(parameter.type)) {
            args[i] = *converted;
        }
    }
}

bool Player::takeEvent(sonarello_event& event, TextStore& texts) {
    if (queue_.empty()) {
        return false;
    }
    const QueuedEvent taken = std::move(queue_.front());
    queue_.pop_front();
    sonarello_value* values = texts.values(taken.args.size());
    for (std::size_t i = 0; i < taken.args.size(); ++i) {
        values[i] = toValue(taken.args[i], texts);
    }
    event.id = taken.id;
    event.argc = static_cast<std::int32_t>(taken.args.size());
    event.name = eventName(taken.id, taken.name);
    event.args = values;
    return true;
}

}  // namespace sonarello_api
