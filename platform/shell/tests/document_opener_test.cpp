/*
 * Checks which verbs and targets may be opened, and what openDocument reports for them. The table
 * test calls documentTarget and looks at the target it returns; the desktop test puts a QObject in
 * the browser's place through QDesktopServices, so an https address ends up in a list. UrlCatcher
 * is declared in this source file with Q_OBJECT, so the generated .moc file has to be included at
 * the end.
 */
#include "document_opener.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include "document_target.h"
#include "recording_document_opener.h"

namespace shell {
namespace {

// Gives each test a temporary folder with an empty text file, whose name holds a space, and an
// empty file with the owner's execute bit. The folder goes away with the fixture.
class DocumentTargetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        QFile text(folder_.filePath("read me.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        QFile program(folder_.filePath("program"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        // The execute bit is what the row expecting kOpenAccessDenied depends on.
        ASSERT_TRUE(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    [[nodiscard]] std::string path(const char* name) const { return folder_.filePath(name).toStdString(); }

    QTemporaryDir folder_;
};

// An accepted row has refusal 0 and the expected address; a refused one has a code and an empty
// url. "OPEN" and an empty verb act like "open", and a bare www name gains the http scheme.
TEST_F(DocumentTargetTest, WebAddressesAndDocumentsOpenEverythingElseIsRefused) {
    const std::string textFile = path("read me.txt");
    // Made with the same toString() as the comparison below, so the space in the name has the same
    // form on both sides.
    const std::string textUrl =
        QUrl::fromLocalFile(QString::fromStdString(textFile)).toString().toStdString();
    const struct {
        std::string verb;
        std::string file;
        std::string url;  // empty when refused
        std::int32_t refusal;
    } cases[] = {
        {"open", "https://www.tavoliere.example/sonarello", "https://www.tavoliere.example/sonarello", 0},
        {"", "http://example.org", "http://example.org", 0},
        {"OPEN", "www.tavoliere.example", "http://www.tavoliere.example", 0},
        {"open", "mailto:autore@tavoliere.example", "mailto:autore@tavoliere.example", 0},
        {"open", textFile, textUrl, 0},
        {"open", textUrl, textUrl, 0},
        {"open", folder_.path().toStdString(), QUrl::fromLocalFile(folder_.path()).toString().toStdString(),
         0},
        {"print", "https://example.org", "", kOpenNoAssociation},
        {"runas", textFile, "", kOpenNoAssociation},
        {"open", "", "", kOpenFileNotFound},
        {"open", path("missing.txt"), "", kOpenFileNotFound},
        {"open", "relative-missing.txt", "", kOpenFileNotFound},
        {"open", path("program"), "", kOpenAccessDenied},
        {"open", "javascript:alert(1)", "", kOpenNoAssociation},
        {"open", "smb://server/share", "", kOpenNoAssociation},
        {"open", "http:///no-host", "", kOpenNoAssociation},
    };
    for (const auto& row : cases) {
        const DocumentTarget target = documentTarget(row.verb, row.file);
        EXPECT_EQ(target.refusal, row.refusal) << row.verb << " " << row.file;
        EXPECT_EQ(target.url.toString().toStdString(), row.url) << row.verb << " " << row.file;
    }
}

// Stands in for the desktop's browser: QDesktopServices hands it the https addresses.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> urls;
  public slots:
    void openUrl(const QUrl& url) { urls.append(url); }
};

TEST(DesktopDocumentOpener, HandsTheAddressToTheDesktopAndReportsSuccessAbove32) {
    UrlCatcher catcher;
    // The slot is looked up by its name at run time, so renaming openUrl would break this string
    // without a compile error.
    QDesktopServices::setUrlHandler("https", &catcher, "openUrl");
    DesktopDocumentOpener opener;
    const std::int32_t result =
        opener.openDocument(nullptr, "open", "https://www.tavoliere.example/sonarello");
    const std::int32_t refused = opener.openDocument(nullptr, "open", "javascript:alert(1)");
    // Done while catcher is still alive, so later https addresses no longer go to it.
    QDesktopServices::unsetUrlHandler("https");

    EXPECT_GT(result, 32);
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl("https://www.tavoliere.example/sonarello")});
    EXPECT_EQ(refused, kOpenNoAssociation);
}

// The fixed result comes back while the verb and file of the call are kept for inspection.
TEST(RecordingDocumentOpener, RecordsEveryCallAndGivesItsResult) {
    RecordingDocumentOpener opener(kOpenNoAssociation);
    EXPECT_EQ(opener.openDocument(nullptr, "open", "www.tavoliere.example"), kOpenNoAssociation);
    ASSERT_EQ(opener.calls().size(), 1U);
    EXPECT_EQ(opener.calls()[0].verb, "open");
    EXPECT_EQ(opener.calls()[0].file, "www.tavoliere.example");
}

}  // namespace
}  // namespace shell

#include "document_opener_test.moc"
