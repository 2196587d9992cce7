#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "mci_service.h"
#include "short_path.h"
#include "window_proc.h"

namespace sonarello {

class Sonarello;

// The short-form step: writes the short form of `longPath` (NUL-ended) into `buffer` of `size`
// characters. Its result is the length of that form, 0 on failure, or the size needed (buffer
// untouched) when the buffer is too small.
using ShortPathStep = std::uint32_t (*)(const char* longPath, char* buffer, std::uint32_t size);

// The playback engine's module state and routines. One set per process, shared by every instance:
// one file plays at a time. The instance that started it owns it: only it stops or changes it, and
// its events go to it alone.
namespace modMidi {

inline constexpr std::size_t kShortPathLength = 67;
inline constexpr std::size_t kErrorTextLength = 255;
inline constexpr std::int32_t kDefaultVolume = 100;
inline constexpr std::int32_t kDefaultTempo = 100;
inline constexpr std::int32_t kNoLoops = -1;  // loop points ignored: Repeat as in 3.0

struct State {
    QPointer<QWidget> MidiHwnd;
    // The procedure replaced by HookMidiWindow, with the window it was taken from; null: none installed.
    components::WindowProc PrevWndProc = nullptr;
    QPointer<QWidget> PrevWndProcWindow;
    // Guarded: an event meant for a destroyed instance is dropped instead of reaching freed memory.
    QPointer<Sonarello> MidiControl;
    std::int32_t MidiFrom = 0;
    std::int32_t MidiTo = 0;
    std::string MidiFile;  // 8-bit text, as the device commands take it
    bool MidiPlaying = false;
    bool MidiRepeat = false;
    // The playing instance's controls of 3.2, sent once the file is open; the defaults send nothing.
    std::int32_t MidiVolume = kDefaultVolume;
    std::int32_t MidiTempo = kDefaultTempo;
    std::int32_t MidiLoops = kNoLoops;
};

State& state();

// Replaces the multimedia service and the short-form step (tests give recording doubles). Until
// called, the process's real service and step are used.
void useServices(mci::Service& service, ShortPathStep shortPath);
// Removes the window hook and clears the module state: no window, file, range or instance, nothing
// playing. The services given to useServices stay in place (tests only; a real host never needs it).
void resetState();

// True when `instance` may stop or change what plays: nothing plays, or it started the song, or the
// instance that started it is gone (then nothing else would ever end it).
bool ControlsTheSong(const Sonarello* instance);
// The instance whose song plays; null when nothing plays or its instance is gone.
Sonarello* SongOwner();
// An instance goes: removes the window hook if it is on this instance's window, and leaves a song it
// started to play on with no instance to report to.
void ForgetInstance(const Sonarello* instance);

// The SoundFont file the service chose at its last open; empty before the first and after a failed one.
std::string soundFontInUse();

// Sends a command of the 3.2 controls about the playing file ("pause", "seek NAME to MS"...: `verb`
// and the words after the name); its result.
std::uint32_t MidiCommand(const std::string& verb, const std::string& rest = {});
// Asks the service "status NAME item"; the answer in `answer`, the result as returned.
std::uint32_t MidiStatus(const std::string& item, std::string& answer);
// The service's text for an error number.
std::string ErrorText(std::uint32_t error);

// Opens the device when nothing plays and sends the volume and tempo that differ from their
// defaults, then sends the notified play (with its loop count unless kNoLoops); a device error
// raises MidiError on MidiControl with the number and the 255-character error text.
void MidiOpenPlay();
// Sends the close command (its result ignored) and clears MidiPlaying.
void MidiClose();
// Installs MidiWndProc on MidiHwnd unless a replacement is already installed.
void HookMidiWindow();
// Puts the saved procedure back on the window it was taken from, if one is installed.
void UnhookMidiWindow();
// A success notification replays (MidiRepeat) or closes, then raises Completed; every other
// message goes to the saved procedure.
std::int32_t MidiWndProc(QWidget* window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace modMidi
}  // namespace sonarello
