#include "about_window.h"

#include "frm_about.h"

namespace sonarello {

void showAboutWindow() {
    frmAbout window(systemAboutServices());
    window.exec();
}

}  // namespace sonarello
