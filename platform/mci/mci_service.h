#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>
#include <string>
#include <string_view>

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

// The command-string multimedia service: "open NAME type sequencer", "play NAME from N notify",
// "play NAME from N to M notify", "close NAME". Results are 0 for success or an error number that
// fits in 16 bits; errorString() gives its text.
class Service {
  public:
    virtual ~Service() = default;
    // Open and close complete before returning; a notified play returns at once and later posts a
    // NotifyEvent to callbackWindow (which may be null: then nothing is posted).
    virtual std::uint32_t sendString(std::string_view command, QObject* callbackWindow) = 0;
    // The same, for a command that answers with text ("status NAME position"): the answer goes to
    // returnText. A service without such commands answers nothing.
    virtual std::uint32_t sendString(std::string_view command, QObject* callbackWindow,
                                     std::string& returnText) {
        returnText.clear();
        return sendString(command, callbackWindow);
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
