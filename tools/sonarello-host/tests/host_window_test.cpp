#include "host_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "engine_fixture.h"
#include "sonarello_type_library.h"

namespace sonarello::testing {
namespace {

class Window : public EngineTest {
  protected:
    Window()
        : factory(
              typeLibrary(), kClassId, [](QWidget* parent) { return new Sonarello(parent); }, lifetime),
          loader({}, nullptr) {
        loader.addFactory(factory);
    }

    template <typename T>
    T* child(const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    components::ServerLifetime lifetime;
    components::WidgetClassFactory factory;
    components::ComponentLoader loader;
    HostWindow window{loader};
};

TEST_F(Window, CreatesShowsTheControlAndCallsAnyListedMember) {
    child<QPushButton>("create")->click();
    auto* members = child<QComboBox>("members");
    ASSERT_EQ(members->count(), 15);
    EXPECT_EQ(members->itemText(13), QStringLiteral("put FileName (0x68030000)"));
    EXPECT_EQ(window.findChildren<Sonarello*>().size(), 1);

    members->setCurrentIndex(13);
    child<QLineEdit>("arguments")->setText(QStringLiteral("\"a.mid\""));
    child<QPushButton>("invoke")->click();
    members->setCurrentIndex(12);
    child<QLineEdit>("arguments")->clear();
    child<QPushButton>("invoke")->click();
    EXPECT_EQ(child<QPlainTextEdit>("log")->toPlainText(),
              QStringLiteral("> create SonarelloLib.Sonarello\n"
                             "> put 0x68030000 \"a.mid\"\nchanged Filename\n"
                             "> get 0x68030000\nvalue 0x68030000 = \"a.mid\""));
}

// The file dialogs answer with a path that has a space; the window quotes it in the lines it runs.
TEST_F(Window, SavesAndLoadsSettingsAtPathsWithSpaces) {
    constexpr qint64 kRefusalsFor = 5000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("my settings.txt"));
    QTimer answer;
    QElapsedTimer refusedFor;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            // The dialog leaves its name box alone while the box has the focus, as it soon does.
            if (QWidget* focused = dialog->focusWidget()) {
                focused->clearFocus();
            }
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
            if (!dialog->isVisible()) {
                refusedFor.invalidate();
                return;
            }
            // A dialog still setting itself up may not take the name yet; one that keeps refusing it
            // (no such file to load) is a failure, not a hang.
            if (!refusedFor.isValid()) {
                refusedFor.start();
            } else if (refusedFor.elapsed() > kRefusalsFor) {
                ADD_FAILURE() << "the " << (dialog->acceptMode() == QFileDialog::AcceptSave ? "save" : "open")
                              << " dialog refused " << path.toStdString() << ", holding "
                              << dialog->selectedFiles().join(u',').toStdString();
                QMetaObject::invokeMethod(dialog, "reject");
            }
        } else if (auto* message = qobject_cast<QMessageBox*>(modal)) {
            // The dialog's own question or warning about the name would wait for a click for ever.
            ADD_FAILURE() << "the dialog asked: " << message->text().toStdString();
            message->reject();
        }
    });
    answer.start(10);
    child<QPushButton>("create")->click();
    child<QPushButton>("saveSettings")->click();
    child<QPushButton>("loadSettings")->click();
    const QString text = child<QPlainTextEdit>("log")->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("> save \"%1\"\n").arg(path))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("> create SonarelloLib.Sonarello \"%1\"").arg(path)))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("error"))) << text.toStdString();
}

TEST_F(Window, LoadErrorsGoToTheLog) {
    child<QLineEdit>("className")->setText(QStringLiteral("No.Such"));
    child<QPushButton>("create")->click();
    EXPECT_EQ(child<QComboBox>("members")->count(), 0);
    EXPECT_TRUE(
        child<QPlainTextEdit>("log")->toPlainText().contains(QStringLiteral("error class not registered")));
}

}  // namespace
}  // namespace sonarello::testing
