#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "form1.h"
#include "form4.h"
#include "frmabout.h"
#include "frmchiusura.h"
#include "music_player.h"
#include "scroll_clock.h"

namespace sound {
class SoundCue;
}

namespace windows {

// What the program says, before it ends, when there is no display to open its windows on;
// `display` is the one asked for, empty when none is named.
QString NoDisplayMessage(const QString& display);

// What the program's windows take from the program.
struct ProgramServices {
    sound::SoundCue& cues;
    // Creates the music component instance `midi`, once, with the main window: neither the
    // component library nor its synthesizer is loaded while the intro shows.
    std::function<std::unique_ptr<MusicPlayer>()> createMusic;
    // The folder that holds the program and the wave and music files beside it.
    QString programDirectory;
    // Ends the program normally, after the intro closed before the game started.
    std::function<void()> quitProgram;
    // Ends the program at once, from the closing credits.
    std::function<void()> endProgram;
};

// The game's four windows and how they open one another: the intro starts the program and opens
// the main window, which opens the About window and, when the player leaves, the closing credits.
// Each window is created when first shown and lives until the program ends, but for the About
// window, which is created anew whenever it is shown after it was closed.
class ProgramWindows {
  public:
    // The services must outlive this object.
    explicit ProgramWindows(const ProgramServices& services);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // Shows the intro window.
    void start();

    [[nodiscard]] Form4& intro() { return intro_; }
    // Null until the game has been entered.
    [[nodiscard]] Form1* mainWindow() { return main_.get(); }
    // Null until shown.
    [[nodiscard]] frmchiusura* credits() { return credits_.get(); }
    // Null until shown; the last one shown, which may since have been closed.
    [[nodiscard]] frmAbout* about() { return about_.get(); }

  private:
    Form1& showMainWindow();
    void showCredits();
    void showAbout();

    ProgramServices services_;
    SystemScrollClock clock_;
    Form4 intro_;
    // Destroyed after main_, whose child its window is.
    std::unique_ptr<MusicPlayer> music_;
    std::unique_ptr<Form1> main_;
    // Destroyed before main_, over which it lies.
    std::unique_ptr<frmchiusura> credits_;
    std::unique_ptr<frmAbout> about_;
};

}  // namespace windows
