/*
 * Lets documentTarget decide first, so only a target without a refusal reaches the desktop, and a
 * failed hand-over is reported as kOpenNoAssociation.
 */
#include "document_opener.h"

#include <QDesktopServices>

#include "document_target.h"

namespace shell {

std::int32_t DesktopDocumentOpener::openDocument(QWidget* /*owner*/, std::string_view verb,
                                                 std::string_view file) {
    const DocumentTarget target = documentTarget(verb, file);
    if (target.refusal != 0) {
        return target.refusal;
    }
    return QDesktopServices::openUrl(target.url) ? kOpenedDocument : kOpenNoAssociation;
}

DocumentOpener& systemDocumentOpener() {
    // Built on the first call, then shared by later callers.
    static DesktopDocumentOpener opener;
    return opener;
}

}  // namespace shell
