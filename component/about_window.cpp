/*
 * Runs the About dialog from the stack with the real system services.
 */
#include "about_window.h"

#include "controls/window_frame.h"
#include "frm_about.h"

namespace sonarello {

void showAboutWindow() {
    frmAbout window(systemAboutServices(), controls::OwnerOnWayland(nullptr));
    window.exec();
}

}  // namespace sonarello
