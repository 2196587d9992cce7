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

// The current text, then spaces up to the buffer's length in characters, in the 8-bit form, then
// the NUL that follows the buffer. The 8-bit form is longer than the buffer's length in characters
// when the text holds characters of several bytes. A text of more characters than the buffer holds
// leaves the name field empty rather than cut to a wrong name.
std::string fileBuffer(const QString& currentText) {
    constexpr qsizetype kLength = kFileBufferLength;
    QString text = currentText.size() > kLength ? QString() : currentText;
    text.resize(kLength, u' ');
    std::string buffer = text.toLocal8Bit().toStdString();
    buffer.push_back('\0');
    return buffer;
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
    r.maxFile = static_cast<std::uint32_t>(r.file.size() - 1);
    r.defExt = "mid";
    r.fileTitle = std::string(kFileTitleLength, ' ');
    r.maxFileTitle = kFileTitleLength;
    const QString folder = currentText.isEmpty() ? componentFolder() : StripFileName(currentText);
    r.initialDir = folder.toLocal8Bit().toStdString();
    r.title = "Open Midi File";
    r.flags = kOpenFlags;
    if (shell::getOpenFileName(chooser(), r) == 0) {
        return {};
    }
    return QString::fromLocal8Bit(r.file.data(), r.maxFile);
}

QString StripFileName(const QString& path) {
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] != u'/' && path[end - 1] != u':' && path[end - 1] != u'\\') {
        --end;
    }
    return path.left(end);
}

QString componentFolder() {
    const QString library = components::libraryPathOf(reinterpret_cast<const void*>(&componentFolder));
    return QFileInfo(library).absolutePath();
}

}  // namespace sonarello::modFileOpen
