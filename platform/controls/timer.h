#pragma once

#include <QObject>
#include <QTimer>

#include "platform_controls_export.h"

namespace controls {

// A repeating timer with a millisecond interval. Enabling it (again) starts a whole new period;
// disabling it drops the period in progress.
class PLATFORM_CONTROLS_EXPORT Timer : public QObject {
    Q_OBJECT
  public:
    Timer(int intervalMs, bool enabled, QObject* parent = nullptr);

    [[nodiscard]] bool isEnabled() const { return timer_.isActive(); }
    void setEnabled(bool enabled);
    [[nodiscard]] int interval() const { return timer_.interval(); }

    // Acts as if the period had just run out: ticks when enabled and starts the next period.
    // Lets callers and tests drive time without waiting.
    void elapse();

  signals:
    void tick();

  private:
    QTimer timer_;
};

}  // namespace controls
