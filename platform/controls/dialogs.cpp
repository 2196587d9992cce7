#include "dialogs.h"

#include <QInputDialog>
#include <QMessageBox>

namespace controls {

QString InputBox(QWidget* owner, const QString& prompt, const QString& title, const QString& defaultText) {
    bool accepted = false;
    const QString text =
        QInputDialog::getText(owner, title, prompt, QLineEdit::Normal, defaultText, &accepted);
    return accepted ? text : QString();
}

void WarningBox(QWidget* owner, const QString& text, const QString& title) {
    QMessageBox::warning(owner, title, text, QMessageBox::Ok);
}

}  // namespace controls
