#include "document_target.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "document_opener.h"

namespace shell {
namespace {

DocumentTarget refused(std::int32_t reason) { return DocumentTarget{QUrl(), reason}; }

// Programs are never handed to the desktop: its handler for them may be to run them.
DocumentTarget localDocument(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return refused(kOpenFileNotFound);
    }
    // Folders usually carry the execute bit too, so isFile keeps them openable.
    if (info.isFile() && info.isExecutable()) {
        return refused(kOpenAccessDenied);
    }
    return DocumentTarget{QUrl::fromLocalFile(info.absoluteFilePath()), 0};
}

bool isWebScheme(const QString& scheme) {
    static const QStringList kWebSchemes{QStringLiteral("http"), QStringLiteral("https"),
                                         QStringLiteral("ftp"), QStringLiteral("mailto")};
    return kWebSchemes.contains(scheme);
}

}  // namespace

DocumentTarget documentTarget(std::string_view verb, std::string_view file) {
    const QString verbText = QString::fromLocal8Bit(verb.data(), static_cast<qsizetype>(verb.size()));
    if (!verbText.isEmpty() && verbText.compare(QStringLiteral("open"), Qt::CaseInsensitive) != 0) {
        return refused(kOpenNoAssociation);
    }
    if (file.empty() || file.find('\0') != std::string_view::npos) {
        return refused(kOpenFileNotFound);
    }
    const QString text = QFile::decodeName(QByteArray(file.data(), static_cast<qsizetype>(file.size())));
    if (QFileInfo::exists(text)) {
        return localDocument(text);
    }
    if (text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) {
        const QUrl web(QStringLiteral("http://") + text, QUrl::StrictMode);
        return web.isValid() && !web.host().isEmpty() ? DocumentTarget{web, 0} : refused(kOpenNoAssociation);
    }
    const QUrl url(text, QUrl::TolerantMode);
    // A missing plain name such as "notes.txt" has no scheme and ends here as not found.
    if (!url.isValid() || url.scheme().isEmpty()) {
        return refused(kOpenFileNotFound);
    }
    if (url.isLocalFile()) {
        return localDocument(url.toLocalFile());
    }
    const QString scheme = url.scheme().toLower();
    // A mailto address has no host, so only the other schemes must have one.
    if (!isWebScheme(scheme) || (scheme != QStringLiteral("mailto") && url.host().isEmpty())) {
        return refused(kOpenNoAssociation);
    }
    return DocumentTarget{url, 0};
}

}  // namespace shell
