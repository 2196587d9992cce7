/*
 * Shows modal input and warning boxes that block the caller until they are closed.
 */
#include "dialogs.h"

#include <QInputDialog>
#include <QMessageBox>

#include "window_frame.h"

namespace controls {

QString InputBox(QWidget* owner, const QString& prompt, const QString& title, const QString& defaultText) {
    QInputDialog box(owner);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    if (OnWayland()) {
        // The size hint is read after the texts are set, so that it allows for them.
        KeepNormalSize(box, box.sizeHint());
    }
    // Cancelling and accepting an empty line both give an empty text.
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

void WarningBox(QWidget* owner, const QString& text, const QString& title) {
    QMessageBox::warning(owner, title, text, QMessageBox::Ok);
}

}  // namespace controls
