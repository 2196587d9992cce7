#pragma once

#include <QTimer>
#include <cstdint>

namespace windows {

// The time source of the credits scroll: a millisecond tick counter that wraps at 2^32, and a
// wait that handles the window events and returns when some were handled or the time is up.
class ScrollClock {
  public:
    virtual ~ScrollClock() = default;
    // Milliseconds since an arbitrary start, modulo 2^32.
    [[nodiscard]] virtual std::uint32_t tickCount() = 0;
    // Handles pending events; when none is pending, sleeps until one arrives or until
    // milliseconds have passed, whichever comes first. Any handler may run inside.
    virtual void dispatchEventsWithin(int milliseconds) = 0;
};

// The system's monotonic clock, and Qt's event dispatch woken by a precise timer.
class SystemScrollClock final : public ScrollClock {
  public:
    SystemScrollClock();
    [[nodiscard]] std::uint32_t tickCount() override;
    void dispatchEventsWithin(int milliseconds) override;

  private:
    // Its expiry is only there to wake the event dispatch.
    QTimer wake_;
};

}  // namespace windows
