/*
 * Checks how a current file name becomes an open-file record, how that record becomes the request
 * a dialog sees, and what comes back. The module keeps its chooser and its last record as shared
 * state, so the fixture resets it before and after each test and installs a scripted chooser in
 * between. Tests call ShowOpenDialog and then look at record(), at the chooser's requests and at
 * the returned text.
 */
#include "mod_file_open.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "scripted_file_chooser.h"

namespace sonarello::modFileOpen {
namespace {

class FileOpen : public ::testing::Test {
  protected:
    void SetUp() override {
        resetState();
        useFileChooser(chooser);
    }
    void TearDown() override { resetState(); }

    shell::ScriptedFileChooser chooser{{std::string("/music/picked song.mid")}};
};

// The separator itself stays in the result, and a drive colon counts as one: "C:song.mid" gives
// "C:". A name with no separator gives an empty folder, and a path that already ends in one comes
// back whole.
TEST(StripFileName, CutsBackToTheLastSeparator) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"C:\\music\\song.mid", "C:\\music\\"},
        {"C:song.mid", "C:"},
        {"a/b.mid", "a/"},
        {"/home/me/song.mid", "/home/me/"},
        {"/song.mid", "/"},
        {"song.mid", ""},
        {"", ""},
        {"/music/", "/music/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StripFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder)) << c.path;
    }
}

TEST_F(FileOpen, WritesTheRecordForACurrentFile) {
    QWidget owner;
    const QString result = ShowOpenDialog(&owner, QStringLiteral("/music/song.mid"));
    const shell::OpenFileName& r = record();
    EXPECT_EQ(r.structSize, 76U);
    EXPECT_EQ(r.owner, &owner);
    // The length is given because the text holds NULs. Each label and pattern ends in one, and one
    // more closes the list: 11 + 6 + 10 + 4 + 1 = 32 bytes.
    EXPECT_EQ(r.filter, std::string("Midi Files\0*.mid\0All Files\0*.*\0\0", 32));
    EXPECT_EQ(r.filterIndex, 1U);
    EXPECT_EQ(r.maxFile, 1024U);
    EXPECT_EQ(r.maxFileTitle, 512U);
    EXPECT_EQ(r.initialDir, "/music/");
    EXPECT_EQ(r.title, "Open Midi File");
    EXPECT_EQ(r.flags, 0x00382000U);
    EXPECT_EQ(r.defExt, "mid");

    ASSERT_EQ(chooser.requests().size(), 1U);
    const shell::OpenFileRequest& asked = chooser.requests().front();
    EXPECT_EQ(asked.initialFolder, "/music/");
    EXPECT_EQ(asked.initialFile, "/music/song.mid");
    // The record counts filters from 1 and the request from 0, so index 1 above becomes 0 here.
    EXPECT_EQ(asked.selectedFilter, 0U);
    ASSERT_EQ(asked.filters.size(), 2U);
    EXPECT_EQ(asked.filters[0].label, "Midi Files");
    EXPECT_FALSE(asked.dereferenceLinks);
    EXPECT_TRUE(asked.createPrompt);

    // The whole buffer comes back: the chosen path, its NUL, then what the buffer held after it.
    ASSERT_EQ(result.size(), 1024);
    EXPECT_TRUE(result.startsWith(QStringLiteral("/music/picked song.mid") + QChar(0)));
}

TEST_F(FileOpen, TheBufferHoldsTheTextPaddedWithSpaces) {
    // With no scripted answer nothing is chosen, and the record's buffer keeps what was put in
    // before the dialog was asked.
    chooser = shell::ScriptedFileChooser{};
    EXPECT_EQ(ShowOpenDialog(nullptr, QStringLiteral("/music/song.mid")), QString());
    const std::string& file = record().file;
    ASSERT_EQ(file.size(), 1025U);
    EXPECT_EQ(file.substr(0, 15), "/music/song.mid");
    // After the 15 characters of the name come 1009 spaces, and the first other character is the
    // closing NUL at index 1024.
    EXPECT_EQ(file.find_first_not_of(' ', 15), 1024U);
    EXPECT_EQ(file.back(), '\0');
}

// With no current name there is no folder to cut out, so the component's own folder is used. It
// has no closing slash, unlike the folders taken from a path.
TEST_F(FileOpen, AnEmptyBoxOpensInTheComponentsFolderWithAnEmptyName) {
    ShowOpenDialog(nullptr, QString());
    ASSERT_EQ(chooser.requests().size(), 1U);
    EXPECT_EQ(chooser.requests().front().initialFile, "");
    EXPECT_EQ(QString::fromStdString(record().initialDir), componentFolder());
    EXPECT_FALSE(componentFolder().isEmpty());
    EXPECT_FALSE(componentFolder().endsWith(u'/'));
}

TEST_F(FileOpen, ABareNameOpensInTheCurrentFolderWithThatName) {
    ShowOpenDialog(nullptr, QStringLiteral("song.mid"));
    ASSERT_EQ(chooser.requests().size(), 1U);
    EXPECT_EQ(chooser.requests().front().initialFolder, "");  // the dialog's current folder
    EXPECT_EQ(chooser.requests().front().initialFile, "song.mid");
}

TEST_F(FileOpen, ATextLongerThanTheBufferOpensItsFolderWithAnEmptyName) {
    // The folder has 1102 characters and the name adds 8, so the 1110 do not fit into 1024. The
    // file name is then dropped whole rather than cut short, but the folder is still passed on.
    const QString folder = QStringLiteral("/") + QString(1100, u'd') + QStringLiteral("/");
    const QString result = ShowOpenDialog(nullptr, folder + QStringLiteral("song.mid"));
    ASSERT_EQ(chooser.requests().size(), 1U);
    EXPECT_EQ(chooser.requests().front().initialFile, "");
    EXPECT_EQ(QString::fromStdString(chooser.requests().front().initialFolder), folder);
    EXPECT_TRUE(result.startsWith(QStringLiteral("/music/picked song.mid") + QChar(0)));
}

TEST_F(FileOpen, TheBufferIsMeasuredInCharactersNotBytes) {
    // 1005 characters; their 8-bit form is 1505 bytes.
    const QString folder = QStringLiteral("/") + QString(500, QChar(0xE8)) + QStringLiteral("/");
    const QString current = folder + QString(499, u'a') + QStringLiteral(".mid");
    ASSERT_LE(current.size(), 1024);
    // Makes sure the text would be too long if bytes were counted, since otherwise the test could
    // not tell the two measures apart.
    ASSERT_GT(current.toUtf8().size(), 1024);
    const QString result = ShowOpenDialog(nullptr, current);
    ASSERT_EQ(chooser.requests().size(), 1U);
    EXPECT_EQ(QString::fromStdString(chooser.requests().front().initialFile), current);
    EXPECT_EQ(QString::fromStdString(chooser.requests().front().initialFolder), folder);
    // The chosen path and its NUL, then the rest of the buffer as it was: the text's end and its spaces.
    EXPECT_TRUE(result.startsWith(QStringLiteral("/music/picked song.mid") + QChar(0)));
    // The chosen path and its NUL take 23 places, well inside the 502 characters of the folder, so
    // the end of the old text survives, followed by 1024 - 1005 = 19 spaces.
    EXPECT_TRUE(
        result.endsWith(QString(499, u'a') + QStringLiteral(".mid") + QString(1024 - current.size(), u' ')));
}

// A cancel gives an empty string and not the padded buffer, so a caller can tell it from a chosen
// path.
TEST_F(FileOpen, ACancelReturnsAnEmptyString) {
    chooser = shell::ScriptedFileChooser{{std::nullopt}};
    EXPECT_EQ(ShowOpenDialog(nullptr, QStringLiteral("/music/song.mid")), QString());
}

}  // namespace
}  // namespace sonarello::modFileOpen
