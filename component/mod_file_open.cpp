#include "mod_file_open.h"

#include <QFileInfo>

#include "registration.h"

namespace sonarello::modFileOpen {
namespace {

struct Module {
    shell::OpenFileName record;
    shell::FileChooser* chooser = nullptr;
};

Module& module() {
    static Module state;
    return state;
}

shell::FileChooser& chooser() {
    shell::FileChooser* chosen = module().chooser;
    return chosen != nullptr ? *chosen : shell::systemFileChooser();
}

// The current text, then spaces to the buffer's length, then the NUL that follows the buffer.
// A text whose 8-bit form does not fit leaves the name field empty rather than cut to a wrong name.
std::string fileBuffer(const QString& currentText) {
    std::string text = currentText.toLocal8Bit().toStdString();
    if (text.size() > kFileBufferLength) text.clear();
    text.resize(kFileBufferLength, ' ');
    text.push_back('\0');
    return text;
}

}  // namespace

shell::OpenFileName& record() { return module().record; }

void useFileChooser(shell::FileChooser& chooser) { module().chooser = &chooser; }

void resetState() { module() = Module{}; }

QString ShowOpenDialog(QWidget* owner, const QString& currentText) {
    shell::OpenFileName& r = record();
    const std::string nul(1, '\0');
    r.structSize = shell::kOpenFileNameSize;
    r.owner = owner;
    r.filter = "Midi Files" + nul + "*.mid" + nul + "All Files" + nul + "*.*" + nul + nul;
    r.filterIndex = 1;
    r.file = fileBuffer(currentText);
    r.maxFile = kFileBufferLength;
    r.defExt = "mid";
    r.fileTitle = std::string(kFileTitleLength, ' ');
    r.maxFileTitle = kFileTitleLength;
    const QString folder = currentText.isEmpty() ? componentFolder() : StripFileName(currentText);
    r.initialDir = folder.toLocal8Bit().toStdString();
    r.title = "Open Midi File";
    r.flags = kOpenFlags;
    if (shell::getOpenFileName(chooser(), r) == 0) return {};
    return QString::fromLocal8Bit(r.file.data(), kFileBufferLength);
}

QString StripFileName(const QString& path) {
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] != u'/' && path[end - 1] != u':' && path[end - 1] != u'\\') --end;
    return path.left(end);
}

QString componentFolder() {
    const QString library = components::libraryPathOf(reinterpret_cast<const void*>(&componentFolder));
    return QFileInfo(library).absolutePath();
}

}  // namespace sonarello::modFileOpen
