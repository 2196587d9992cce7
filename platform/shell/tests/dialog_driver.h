#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace shell::testing {

// Runs `step` on the modal window of type Widget as soon as one is showing; the tests use it to act
// inside a dialog's own event loop.
template <typename Widget>
void whenShown(std::function<void(Widget*)> step) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, step = std::move(step)] {
        if (auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            step(widget);
        }
    });
    poll->start();
}

inline QLineEdit* fileNameEdit(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>("fileNameEdit"); }

// Types a name into the dialog's name field and presses its Open button, as a user does.
inline void typeAndOpen(QFileDialog* dialog, const QString& name) {
    fileNameEdit(dialog)->setText(name);
    dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open)->click();
}

}  // namespace shell::testing
