/*
 * Builds device command strings from one process-wide State, sends them through the multimedia
 * service and reacts when the device reports the end of a song. The file, window, range and
 * controls must be in the State before MidiOpenPlay, and HookMidiWindow must have put MidiWndProc
 * on the window for the end to be seen. MidiOpenPlay reads MidiPlaying to tell a first start from
 * a replay but does not set it; MidiClose clears it.
 */
#include "mod_midi.h"

#include <algorithm>
#include <array>
#include <vector>

#include "sonarello.h"

namespace sonarello::modMidi {
namespace {

struct Services {
    mci::Service* service = nullptr;
    ShortPathStep shortPath = nullptr;
};

Services& services() {
    static Services current;
    if (current.service == nullptr) {
        current = {&mci::systemService(), &mci::shortPathName};
    }
    return current;
}

// The cast holds because HookMidiWindow registers this function for NotifyEvent's own type. The
// outcome becomes wParam, which MidiWndProc tests.
std::optional<components::WindowMessage> notifyMessage(const QEvent& event) {
    const auto& notify = static_cast<const mci::NotifyEvent&>(event);
    return components::WindowMessage{mci::kMciNotifyMessage, notify.outcome(),
                                     static_cast<std::intptr_t>(notify.deviceId())};
}

std::uint32_t send(const std::string& command, QWidget* callbackWindow) {
    return services().service->sendString(command, callbackWindow);
}

void reportError(std::uint32_t result) {
    // Only the low 16 bits count, read as signed: 0x10113 gives 275 and 0x8001 gives -32767.
    const auto number = static_cast<std::int32_t>(static_cast<std::int16_t>(result));
    std::array<char, kErrorTextLength> buffer{};
    const std::string text = services().service->errorString(static_cast<std::uint32_t>(number));
    // Room is kept for the NUL that ends the text.
    std::copy_n(text.begin(), std::min(text.size(), buffer.size() - 1), buffer.begin());
    const std::size_t textLength = std::find(buffer.begin(), buffer.end(), '\0') - buffer.begin();
    QString message = QString::fromLocal8Bit(buffer.data(), static_cast<qsizetype>(textLength));
    message = message.left(static_cast<qsizetype>(kErrorTextLength));
    // The message is filled with NULs to exactly 255 characters, so a 20-character text is
    // followed by 235 of them.
    message.append(QString(static_cast<qsizetype>(kErrorTextLength) - message.size(), QChar(0)));
    std::int32_t errNum = number;
    if (Sonarello* control = state().MidiControl) {
        control->RaiseError(errNum, message);
    }
}

}  // namespace

State& state() {
    static State current;
    return current;
}

bool ControlsTheSong(const Sonarello* instance) {
    const State& s = state();
    return !s.MidiPlaying || s.MidiControl == nullptr || s.MidiControl == instance;
}

Sonarello* SongOwner() { return state().MidiPlaying ? state().MidiControl.data() : nullptr; }

void ForgetInstance(const Sonarello* instance) {
    State& s = state();
    if (s.PrevWndProcWindow == instance) {
        UnhookMidiWindow();
    }
    if (s.MidiControl == instance) {
        // MidiPlaying stays as it is; with MidiControl null, ControlsTheSong answers true for
        // every instance, so another one can end the song.
        s.MidiControl = nullptr;
    }
}

void useServices(mci::Service& service, ShortPathStep shortPath) { services() = {&service, shortPath}; }

std::string soundFontInUse() { return services().service->soundFontInUse(); }

void resetState() {
    // Unhooking comes first: clearing the state would lose the saved procedure and leave
    // MidiWndProc on the window.
    UnhookMidiWindow();
    state() = State{};
}

void MidiOpenPlay() {
    State& s = state();
    std::array<char, kShortPathLength> shortPath{};
    const std::uint32_t length = services().shortPath(s.MidiFile.c_str(), shortPath.data(),
                                                      static_cast<std::uint32_t>(shortPath.size()));
    // The short form replaces the stored name, since later commands address the open device by it.
    // The step may return a needed size above 67, so the count is capped at the buffer.
    s.MidiFile.assign(shortPath.data(), std::min<std::size_t>(length, shortPath.size()));

    // A replay finds MidiPlaying set and goes straight to the play command on the device that is
    // already open.
    if (!s.MidiPlaying) {
        const std::uint32_t opened = send("open " + s.MidiFile + " type sequencer", nullptr);
        if (opened != 0) {
            reportError(opened);
            return;
        }
        std::vector<std::string> controls;
        if (s.MidiVolume != kDefaultVolume) {
            controls.push_back("setaudio " + s.MidiFile + " volume to " + std::to_string(s.MidiVolume) +
                               " over 0");
        }
        if (s.MidiTempo != kDefaultTempo) {
            controls.push_back("set " + s.MidiFile + " tempo to " + std::to_string(s.MidiTempo));
        }
        for (const std::string& control : controls) {
            if (const std::uint32_t refused = send(control, nullptr); refused != 0) {
                reportError(refused);
                return;
            }
        }
    }
    // Only when both ends are 0 is the song played from its start with no end given. From 1000 to
    // 5000 with 2 loops gives "play NAME from 1000 to 5000 loops 2 notify".
    std::string play = s.MidiFrom == 0 && s.MidiTo == 0
                           ? "play " + s.MidiFile + " from 0"
                           : "play " + s.MidiFile + " from " + std::to_string(s.MidiFrom) + " to " +
                                 std::to_string(s.MidiTo);
    if (s.MidiLoops != kNoLoops) {
        play += " loops " + std::to_string(s.MidiLoops);
    }
    play += " notify";
    const std::uint32_t played = send(play, s.MidiHwnd.data());
    if (played != 0) {
        reportError(played);
    }
}

std::uint32_t MidiCommand(const std::string& verb, const std::string& rest) {
    const State& s = state();
    return send(verb + " " + s.MidiFile + (rest.empty() ? "" : " " + rest), nullptr);
}

std::uint32_t MidiStatus(const std::string& item, std::string& answer) {
    return services().service->sendString("status " + state().MidiFile + " " + item, nullptr, answer);
}

std::string ErrorText(std::uint32_t error) { return services().service->errorString(error); }

void MidiClose() {
    State& s = state();
    send("close " + s.MidiFile, s.MidiHwnd.data());
    s.MidiPlaying = false;
}

void HookMidiWindow() {
    State& s = state();
    // Hooking twice would save MidiWndProc as its own predecessor, and passing a message on would
    // then call it without end.
    if (s.PrevWndProc != nullptr || s.MidiHwnd == nullptr) {
        return;
    }
    components::registerMessageTranslator(mci::NotifyEvent::eventType(), &notifyMessage);
    s.PrevWndProc = components::setWindowProc(*s.MidiHwnd, &MidiWndProc);
    s.PrevWndProcWindow = s.MidiHwnd;
}

void UnhookMidiWindow() {
    State& s = state();
    if (s.PrevWndProc == nullptr) {
        return;
    }
    if (s.PrevWndProcWindow != nullptr) {
        components::setWindowProc(*s.PrevWndProcWindow, s.PrevWndProc);
    }
    s.PrevWndProc = nullptr;
    s.PrevWndProcWindow = nullptr;
}

std::int32_t MidiWndProc(QWidget* window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) {
    State& s = state();
    if (message == mci::kMciNotifyMessage && wParam == mci::kNotifySuccessful) {
        // Replay or close comes before the event: a Completed handler that starts a new song would
        // otherwise have it closed right afterwards.
        if (s.MidiRepeat) {
            MidiOpenPlay();
        } else {
            MidiClose();
        }
        if (Sonarello* control = s.MidiControl) {
            control->RaiseCompleted();
        }
        return 0;
    }
    return components::callWindowProc(s.PrevWndProc, window, message, wParam, lParam);
}

}  // namespace sonarello::modMidi
