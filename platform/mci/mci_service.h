#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace mci {

// The completion message a notified play posts to its callback window.
inline constexpr std::uint32_t kMciNotifyMessage = 0x3B9;

// Outcomes carried by a completion (its wParam).
inline constexpr std::uint32_t kNotifySuccessful = 1;  // the play reached its end (or its "to")
inline constexpr std::uint32_t kNotifySuperseded = 2;  // a new play on the same device replaced it
inline constexpr std::uint32_t kNotifyAborted = 4;     // the device was closed while it played
inline constexpr std::uint32_t kNotifyFailure = 8;     // the synthesizer could not play the file

// Posted to the callback window on the user-interface thread when a notified play ends.
class NotifyEvent : public QEvent {
  public:
    NotifyEvent(std::uint32_t outcome, std::uint32_t deviceId)
        : QEvent(eventType()), outcome_(outcome), deviceId_(deviceId) {}
    static QEvent::Type eventType();
    [[nodiscard]] std::uint32_t outcome() const { return outcome_; }
    [[nodiscard]] std::uint32_t deviceId() const { return deviceId_; }

  private:
    std::uint32_t outcome_;
    std::uint32_t deviceId_;
};

// Posted to a play's callback window on the user-interface thread as the song reaches a text, marker
// or lyric meta event (within a rendered block of its time).
class TextEvent : public QEvent {
  public:
    enum class Kind { Text, Lyric, Marker };
    TextEvent(Kind kind, std::string text, std::int32_t milliseconds)
        : QEvent(eventType()), kind_(kind), text_(std::move(text)), milliseconds_(milliseconds) {}
    static QEvent::Type eventType();
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const std::string& text() const { return text_; }
    // Where the event lies, from the file's start.
    [[nodiscard]] std::int32_t milliseconds() const { return milliseconds_; }

  private:
    Kind kind_;
    std::string text_;
    std::int32_t milliseconds_;
};

// The command-string multimedia service (see mci_command.h for every command). Results are 0 for
// success or an error number that fits in 16 bits; errorString() gives its text.
class Service {
  public:
    virtual ~Service() = default;
    // Open and close complete before returning; a notified play returns at once and later posts a
    // NotifyEvent to callbackWindow (which may be null: then nothing is posted), and TextEvents as
    // the song reaches them. A status query's answer goes to returnText (emptied otherwise).
    virtual std::uint32_t sendString(std::string_view command, QObject* callbackWindow,
                                     std::string& returnText) = 0;
    std::uint32_t sendString(std::string_view command, QObject* callbackWindow) {
        std::string ignored;
        return sendString(command, callbackWindow, ignored);
    }
    [[nodiscard]] virtual std::string errorString(std::uint32_t error) const = 0;
    // The SoundFont file that the last open chose to play on; empty before the first open and after
    // an open that failed. A close leaves it.
    [[nodiscard]] virtual std::string soundFontInUse() const = 0;
};

// The application property (on QCoreApplication's instance) where each open of the real service
// also names its soundFontInUse(), as a QString: Qt hosts of earlier versions read it there.
inline constexpr char kSoundFontProperty[] = "sonarelloSoundFont";

// The process's real service, created on first use (on the user-interface thread): FluidSynth with
// the General MIDI sound bank, sounding through PulseAudio or ALSA. One file is open at a time.
Service& systemService();

}  // namespace mci
