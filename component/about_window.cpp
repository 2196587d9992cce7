#include "about_window.h"

#include <QMessageBox>

namespace sonarello {

// A plain box until the component's own About window is in place.
void showAboutWindow() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("About Sonarello"),
                    QStringLiteral("Sonarello\nMIDI music player component"), QMessageBox::Ok);
    box.exec();
}

}  // namespace sonarello
