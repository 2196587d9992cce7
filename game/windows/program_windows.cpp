#include "program_windows.h"

#include "controls/window_frame.h"
#include "credits_text.h"

namespace windows {

QString NoDisplayMessage(const QString& display) {
    return display.isEmpty() ? QStringLiteral("tavoliere: nessun display su cui aprire le finestre\n")
                             : QStringLiteral("tavoliere: impossibile aprire il display %1\n").arg(display);
}

ProgramWindows::ProgramWindows(const ProgramServices& services)
    : services_(services),
      intro_({services.cues, services.programDirectory, [this]() -> Form1& { return showMainWindow(); },
              services.quitProgram}) {}

ProgramWindows::~ProgramWindows() = default;

void ProgramWindows::start() { intro_.show(); }

Form1& ProgramWindows::showMainWindow() {
    if (!main_) {
        music_ = services_.createMusic();
        main_ = std::make_unique<Form1>(Form1Services{services_.cues, *music_, services_.programDirectory,
                                                      [this] { showCredits(); }, [this] { showAbout(); }});
    }
    main_->show();
    return *main_;
}

void ProgramWindows::showCredits() {
    if (!credits_) {
        credits_ = std::make_unique<frmchiusura>(
            FrmchiusuraServices{services_.cues, services_.programDirectory, clock_, services_.endProgram,
                                MeasureTextHeight},
            *main_, main_.get());
    }
    credits_->show();
    credits_->raise();
    credits_->activateWindow();
}

void ProgramWindows::showAbout() {
    // Closing the window unloads it: the next showing loads it anew, centred and at its layout size.
    if (!about_ || !about_->isVisible()) {
        // On Wayland the main window is its parent, so that the compositor opens it by the game.
        about_ = std::make_unique<frmAbout>(controls::OwnerOnWayland(main_.get()));
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

}  // namespace windows
