/*
 * Shows a Qt file dialog set up from an OpenFileRequest and returns the chosen path in the file
 * system's encoding, or nullopt when nothing was chosen. chooseFile prepares the dialog and blocks
 * in exec; while that runs, OpenDialog::accept can turn a choice down and keep the dialog on
 * screen. Text passes through decoded on the way in and QFile::encodeName on the way out.
 */
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "file_chooser.h"

namespace shell {
namespace {

QString decoded(const std::string& text) { return QFile::decodeName(QByteArray::fromStdString(text)); }

// Qt reads "*.*" literally, which misses names without a dot; the record means "every file".
QString nameFilter(const FileFilter& filter) {
    QStringList patterns;
    for (const std::string& pattern : filter.patterns) {
        patterns.append(pattern == "*.*" ? QStringLiteral("*") : decoded(pattern));
    }
    // The label "Midi Files" with the pattern *.mid gives "Midi Files (*.mid)"; Qt reads the
    // patterns from the parentheses, separated by spaces.
    return decoded(filter.label) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Qt's dialog with the record's checks on a name that does not exist yet.
class OpenDialog final : public QFileDialog {
  public:
    OpenDialog(QWidget* owner, bool pathMustExist, bool createPrompt)
        : QFileDialog(owner), pathMustExist_(pathMustExist), createPrompt_(createPrompt) {}

    // A return without the base class's accept leaves the dialog open, so the user can correct the
    // name.
    void accept() override {
        const QStringList files = selectedFiles();
        const QFileInfo chosen(files.value(0));
        // exists() follows links, so a link whose target is gone needs isSymLink() to count as
        // present.
        const bool isNew = files.size() == 1 && !chosen.exists() && !chosen.isSymLink();
        if (isNew && pathMustExist_ && !chosen.dir().exists()) {
            QMessageBox::warning(this, windowTitle(),
                                 tr("%1\nThe folder does not exist.\nCheck the name and try again.")
                                     .arg(QDir::toNativeSeparators(chosen.filePath())));
            return;
        }
        if (isNew && createPrompt_ &&
            QMessageBox::question(
                this, windowTitle(),
                tr("%1\nThis file does not exist.\nDo you want to create it?").arg(chosen.fileName()),
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
            return;
        }
        QFileDialog::accept();
    }

  private:
    bool pathMustExist_;
    bool createPrompt_;
};

}  // namespace

std::optional<std::string> QtFileChooser::chooseFile(const OpenFileRequest& request) {
    OpenDialog dialog(request.owner, request.pathMustExist, request.createPrompt);
    // Qt's own dialog everywhere: native ones may resolve links and cannot be checked like this one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontResolveSymlinks, !request.dereferenceLinks);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setWindowTitle(request.title.empty() ? QFileDialog::tr("Open") : decoded(request.title));

    QStringList filters;
    for (const FileFilter& filter : request.filters) {
        filters.append(nameFilter(filter));
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // Picks a filter by its text, so the list must be set first.
        dialog.selectNameFilter(filters.value(static_cast<qsizetype>(request.selectedFilter)));
    }
    dialog.setDirectory(request.initialFolder.empty() ? QDir::currentPath() : decoded(request.initialFolder));
    // With an empty suffix Qt adds nothing to a name that has no extension.
    dialog.setDefaultSuffix(decoded(request.defaultExtension));
    if (!request.initialFile.empty()) {
        dialog.selectFile(decoded(request.initialFile));
    }

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // constFirst needs a list that is not empty, which the check above ensures.
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

FileChooser& systemFileChooser() {
    static QtFileChooser chooser;
    return chooser;
}

}  // namespace shell
