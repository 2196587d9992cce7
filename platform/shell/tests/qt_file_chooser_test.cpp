/*
 * Drives the real Qt dialog through getOpenFileName and checks the record afterwards. The call
 * blocks in the dialog's own event loop, so a test first arms its steps with whenShown and then
 * makes the call; a timer runs each step once the awaited window is active. Steps for a message
 * box are armed before the click that opens it, because that click does not return until the box
 * is closed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include "dialog_driver.h"
#include "file_chooser.h"
#include "record_fixtures.h"

namespace shell {
namespace {

using testing::componentRecord;
using testing::typeAndOpen;
using testing::whenShown;

// The text before the first NUL, without the old buffer content after it.
std::string bufferText(const OpenFileName& record) { return record.file.substr(0, record.file.find('\0')); }

// Creates three empty files and a link in a temporary folder, so that a typed name can match a
// file, lack its extension or lead to another file.
class QtFileChooserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        for (const char* name : {"song.mid", "tune.txt", "real.mid"}) {
            QFile file(folder_.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QFile::link(folder_.filePath("real.mid"), folder_.filePath("link.mid")));
    }

    [[nodiscard]] std::string path(const char* name) const { return folder_.filePath(name).toStdString(); }
    [[nodiscard]] std::string folder() const { return folder_.path().toStdString(); }

    QTemporaryDir folder_;
    QtFileChooser chooser_;
};

TEST_F(QtFileChooserTest, DialogOpensAsTheRecordSaysAndCancelKeepsTheBuffer) {
    OpenFileName record = componentRecord(path("song.mid"), folder() + "/");
    const std::string before = record.file;
    // Copies of the dialog's state, because the dialog is gone when the checks run. keepsLinks and
    // mode start with values other than the expected ones, so a step that never ran is noticed.
    struct Seen {
        QString title, directory, nameFilter, typedName;
        QStringList nameFilters;
        bool keepsLinks = false;
        QFileDialog::FileMode mode = QFileDialog::Directory;
    } seen;
    whenShown<QFileDialog>([&seen](QFileDialog* dialog) {
        seen = {dialog->windowTitle(),
                dialog->directory().absolutePath(),
                dialog->selectedNameFilter(),
                testing::fileNameEdit(dialog)->text(),
                dialog->nameFilters(),
                dialog->testOption(QFileDialog::DontResolveSymlinks),
                dialog->fileMode()};
        // Ends the dialog as a cancel does, which lets getOpenFileName return.
        dialog->reject();
    });

    EXPECT_EQ(getOpenFileName(chooser_, record), 0);
    EXPECT_EQ(record.file, before);
    EXPECT_EQ(seen.title, "Open Midi File");
    EXPECT_EQ(seen.directory, folder_.path());
    EXPECT_EQ(seen.nameFilter, "Midi Files (*.mid)");
    EXPECT_EQ(seen.nameFilters, (QStringList{"Midi Files (*.mid)", "All Files (*)"}));
    // The record held a full path; the name field shows just its last part.
    EXPECT_EQ(seen.typedName, "song.mid");
    EXPECT_TRUE(seen.keepsLinks);
    EXPECT_EQ(seen.mode, QFileDialog::AnyFile);
}

// A name without an extension gets the default one: "song" gives song.mid, while tune.txt keeps
// its own. "link" becomes link.mid and is still not replaced by the link's target.
TEST_F(QtFileChooserTest, TypedNameComesBackAsAFullPathWithTheDefaultExtensionWhenItHasNone) {
    const struct {
        const char* typed;
        const char* chosen;
    } cases[] = {
        {"song", "song.mid"},     {"song.mid", "song.mid"},
        {"tune.txt", "tune.txt"}, {"link.mid", "link.mid"},  // the link itself, not real.mid
        {"link", "link.mid"},
    };
    for (const auto& row : cases) {
        OpenFileName record = componentRecord("", folder());
        whenShown<QFileDialog>([&row](QFileDialog* dialog) { typeAndOpen(dialog, row.typed); });
        EXPECT_NE(getOpenFileName(chooser_, record), 0) << row.typed;
        EXPECT_EQ(bufferText(record), path(row.chosen)) << row.typed;
    }
}

TEST_F(QtFileChooserTest, MissingFileIsOfferedForCreationAndYesReturnsItsName) {
    OpenFileName record = componentRecord("", folder());
    QString question;
    whenShown<QFileDialog>([&question](QFileDialog* dialog) {
        whenShown<QMessageBox>([&question](QMessageBox* box) {
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        // The default extension is added before the question is asked, so both the box and the
        // record name fresh.mid.
        typeAndOpen(dialog, "fresh");
    });
    EXPECT_NE(getOpenFileName(chooser_, record), 0);
    EXPECT_EQ(bufferText(record), path("fresh.mid"));
    EXPECT_TRUE(question.contains("fresh.mid")) << question.toStdString();
    EXPECT_FALSE(QFile::exists(folder_.filePath("fresh.mid"))) << "the dialog creates nothing";
}

TEST_F(QtFileChooserTest, DecliningCreationKeepsTheDialogOpen) {
    OpenFileName record = componentRecord("", folder());
    const std::string before = record.file;
    bool stillShown = false;
    whenShown<QFileDialog>([&stillShown](QFileDialog* dialog) {
        whenShown<QMessageBox>([&stillShown](QMessageBox* box) {
            // Waits until the file dialog is the active modal window again; while the box is open
            // the type does not match and the timer goes on.
            whenShown<QFileDialog>([&stillShown](QFileDialog* sameDialog) {
                stillShown = sameDialog->isVisible();
                sameDialog->reject();
            });
            box->button(QMessageBox::No)->click();
        });
        typeAndOpen(dialog, "fresh");
    });
    EXPECT_EQ(getOpenFileName(chooser_, record), 0);
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(record.file, before);
}

// The record asks for a create prompt, which implies an existing folder, so the warning comes
// instead of the question.
TEST_F(QtFileChooserTest, NameInAFolderThatDoesNotExistIsRefusedWithAWarning) {
    OpenFileName record = componentRecord("", folder());
    QString warning;
    whenShown<QFileDialog>([&warning](QFileDialog* dialog) {
        whenShown<QMessageBox>([&warning](QMessageBox* box) {
            warning = box->text();
            // Closes the file dialog that is still open after the warning; without this the call
            // under test would not return.
            whenShown<QFileDialog>([](QFileDialog* sameDialog) { sameDialog->reject(); });
            box->accept();
        });
        typeAndOpen(dialog, "nowhere/fresh.mid");
    });
    EXPECT_EQ(getOpenFileName(chooser_, record), 0);
    EXPECT_TRUE(warning.contains("nowhere")) << warning.toStdString();
}

}  // namespace
}  // namespace shell
