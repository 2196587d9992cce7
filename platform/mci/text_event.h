#pragma once

#include <QEvent>
#include <cstdint>
#include <string>
#include <utility>

namespace mci {

// Posted to a playing file's callback window, as its NotifyEvent is, when the song reaches a
// lyric, marker or text meta event.
class TextEvent : public QEvent {
  public:
    enum class Kind { Lyric, Marker, Text };

    TextEvent(Kind kind, std::string text, std::int32_t milliseconds)
        : QEvent(eventType()), kind_(kind), text_(std::move(text)), milliseconds_(milliseconds) {}
    static QEvent::Type eventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] std::int32_t milliseconds() const { return milliseconds_; }

  private:
    Kind kind_;
    std::string text_;
    std::int32_t milliseconds_;
};

}  // namespace mci
