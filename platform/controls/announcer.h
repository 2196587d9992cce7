#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>

#include "platform_controls_export.h"

class QStatusBar;
class QWidget;

namespace controls {

// Tells screen readers a text without moving the focus or drawing anything: each text shows, in
// a status area of no size, as a notification of its own, which readers speak as it appears.
// Texts asked for close together are shown one after another, a short spacing apart, so that a
// reader queues them all instead of dropping the earlier ones as superseded.
class PLATFORM_CONTROLS_EXPORT Announcer : public QObject {
    Q_OBJECT
  public:
    // The status area is a child of window, at its top-left corner with no size.
    explicit Announcer(QWidget& window);
    ~Announcer() override;
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    // Queues a text; an empty text is ignored.
    void announce(const QString& text);
    // The last text shown, or queued to show.
    [[nodiscard]] const QString& lastText() const { return last_; }
    // Texts waiting for their turn.
    [[nodiscard]] std::size_t pending() const { return queue_.size(); }

    // Milliseconds between two texts.
    static constexpr int kSpacingMs = 250;

  signals:
    // A text has just been shown to readers.
    void shown(const QString& text);

  private:
    void showNext();

    QStatusBar* area_;
    QTimer spacing_;
    std::deque<QString> queue_;
    // The notifications still alive, oldest first: a reader may still be asking about them.
    std::deque<QWidget*> shownNotices_;
    QString last_;
};

}  // namespace controls
