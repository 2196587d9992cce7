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

TextStore& Player::startCall() {
    texts_.clear();
    return texts_;
}

void Player::setEventCallback(sonarello_event_callback callback, void* userData) {
    eventCallback_ = callback;
    eventUserData_ = userData;
}

void Player::setWakeupCallback(sonarello_wakeup_callback callback, void* userData) {
    wakeupCallback_ = callback;
    wakeupUserData_ = userData;
}

void Player::onEvent(components::DispId id, components::Arguments& args) {
    const components::MemberInfo* event = site_->control()->eventInterface().find(id);
    const QString name = event != nullptr ? event->name : QString();
    if (eventCallback_ != nullptr) callEventCallback(id, name, args);
    queue_.push_back({id, name, args});
    if (queue_.size() > SONARELLO_QUEUE_LENGTH) queue_.pop_front();
    if (wakeWaiter) wakeWaiter();
    if (wakeupCallback_ != nullptr) {
        const InCallback counted;
        wakeupCallback_(wakeupUserData_, handle_);
    }
}

void Player::callEventCallback(components::DispId id, const QString& name, components::Arguments& args) {
    TextStore texts;
    std::vector<sonarello_value> values;
    values.reserve(args.size());
    for (const components::Variant& arg : args) values.push_back(toValue(arg, texts));
    {
        const InCallback counted;
        eventCallback_(eventUserData_, handle_, id, texts.keep(name), values.data(),
                       static_cast<std::int32_t>(values.size()));
    }
    // A by-reference argument the callback changed goes back to the raiser, converted to the
    // parameter's type; a value that does not convert leaves the argument as it was.
    const components::MemberInfo* event = site_->control()->eventInterface().find(id);
    for (std::size_t i = 0; event != nullptr && i < args.size() && i < event->parameters.size(); ++i) {
        const components::Parameter& parameter = event->parameters[i];
        if (!parameter.byReference) continue;
        const std::optional<components::Variant> changed = toVariant(values[i]);
        if (!changed) continue;
        if (const auto converted = changed->convertedTo(parameter.type)) args[i] = *converted;
    }
}

bool Player::takeEvent(sonarello_event& event) {
    if (queue_.empty()) return false;
    const QueuedEvent taken = std::move(queue_.front());
    queue_.pop_front();
    TextStore& texts = texts_;
    eventArgs_.clear();
    for (const components::Variant& arg : taken.args) eventArgs_.push_back(toValue(arg, texts));
    event.id = taken.id;
    event.argc = static_cast<std::int32_t>(eventArgs_.size());
    event.name = texts.keep(taken.name);
    event.args = eventArgs_.data();
    return true;
}

}  // namespace sonarello_api
