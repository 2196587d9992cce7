/*
 * Exercises the about window against a registry kept in two temporary text files, with a launcher
 * and an opener that record what they are asked to do and a callback that keeps the messages. The
 * fixture builds one window on these parts; tests that need another registry or launcher build a
 * second window from the same store. Values go into the store first and are then read back through
 * GetKeyValue or StartSysInfo. The outcome is judged from the returned code, the recorded calls
 * and the kept messages.
 */
#include "frm_about.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "file_registry.h"
#include "recording_document_opener.h"
#include "recording_program_launcher.h"

namespace sonarello {
namespace {

using registry::Root;
using registry::ValueType;

// The value PATH under this key names the program itself. The tests call it entry 1, and it comes
// before the folder entry.
constexpr char kPathKey[] = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
// The value MSINFO under this key names a folder, entry 2. The program looked for in it is
// MSINFO32.EXE.
constexpr char kFolderKey[] = "SOFTWARE\\Microsoft\\Shared Tools Location";

// A registry that passes every call on and notes the rights each key is opened with.
class AccessLog final : public registry::Registry {
  public:
    explicit AccessLog(registry::Registry& inner) : inner_(inner) {}
    registry::Status openKey(Root root, std::string_view path, registry::Access access,
                             registry::KeyHandle& key) override {
        // The rights are noted before the call is passed on, so a failed open is listed too, while
        // the handle count moves only on success.
        accesses.push_back(access);
        const registry::Status status = inner_.openKey(root, path, access, key);
        if (status == registry::Status::kSuccess) {
            ++openHandles;
        }
        return status;
    }
    // Keys made here are not counted, so openHandles balances only for code that gets its handles
    // through openKey.
    registry::Status createKey(Root root, std::string_view path, registry::KeyHandle& key) override {
        return inner_.createKey(root, path, key);
    }
    registry::Status closeKey(registry::KeyHandle key) override {
        const registry::Status status = inner_.closeKey(key);
        if (status == registry::Status::kSuccess) {
            --openHandles;
        }
        return status;
    }
    registry::Status queryValue(registry::KeyHandle key, std::string_view name, ValueType& type,
                                std::span<std::uint8_t> buffer, std::uint32_t& byteCount) override {
        return inner_.queryValue(key, name, type, buffer, byteCount);
    }
    registry::Status setValue(registry::KeyHandle key, std::string_view name, ValueType type,
                              std::span<const std::uint8_t> bytes) override {
        return inner_.setValue(key, name, type, bytes);
    }
    registry::Status deleteValue(registry::KeyHandle key, std::string_view name) override {
        return inner_.deleteValue(key, name);
    }
    registry::Status deleteKey(Root root, std::string_view path) override {
        return inner_.deleteKey(root, path);
    }
    registry::Status subKeyNames(registry::KeyHandle key, std::vector<std::string>& names) override {
        return inner_.subKeyNames(key, names);
    }
    [[nodiscard]] std::string lastError() const override { return inner_.lastError(); }

    std::vector<registry::Access> accesses;
    // Successful opens less successful closes. Zero at the end of a test means that each key
    // opened through the log was closed again.
    int openHandles = 0;

  private:
    // Held by reference, so the registry passed in must outlive the log.
    registry::Registry& inner_;
};

// The window on a registry in temporary files, a recording launcher and opener, and messages kept.
class About : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on a folder that
    // could not be made.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Creates the key and writes one value straight into the store. A failed ASSERT_EQ leaves only
    // this helper: the failure is recorded, but the calling test goes on.
    void setValue(const char* key, const char* name, ValueType type, const std::vector<std::uint8_t>& bytes) {
        registry::KeyHandle handle = registry::kNoKey;
        ASSERT_EQ(store.createKey(Root::kLocalMachine, key, handle), registry::Status::kSuccess);
        ASSERT_EQ(store.setValue(handle, name, type, bytes), registry::Status::kSuccess);
        store.closeKey(handle);
    }
    // Makes a one-letter file in the temporary folder and returns its path. The stream is a
    // temporary, so the file is closed and on disk before the path is returned.
    std::string file(const char* name) {
        const std::string path = folder.filePath(QString::fromLatin1(name)).toStdString();
        std::ofstream(path) << "x";
        return path;
    }

    // The order of these members matters. The folder must exist before the store takes its paths,
    // and the window comes last because its services are built from the store, the launcher, the
    // opener and the messages; it is therefore destroyed first.
    QTemporaryDir folder;
    registry::FileRegistry store{{folder.filePath(QStringLiteral("user.txt")).toStdString(),
                                  folder.filePath(QStringLiteral("system.txt")).toStdString()}};
    shell::RecordingProgramLauncher launcher;
    shell::RecordingDocumentOpener opener;
    QStringList messages;
    frmAbout window{
        AboutServices{store, launcher, opener, [this](QWidget*, const QString& text) { messages << text; }}};
};

// The window is not shown and no method is called on it, so the caption, the labels and the size
// must all be in place after construction.
TEST_F(About, LoadFillsCaptionTitleAndVersion) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("About Sonarello"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Sonarello"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
              QStringLiteral("Version 1.0.3"));
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->text(),
              QStringLiteral("&System Info..."));
    EXPECT_EQ(window.size(), QSize(382, 237));
}

// Numbers are read as signed 32-bit values, lowest byte first: 05 01 00 00 is 0x105, so "261", and
// four ff bytes give "-1". The size limit is 1024 bytes: 1024 letters are read whole, while 1025
// give kNotRead and an empty text. A value with no bytes at all is a fault, unlike an empty string
// stored with its terminator.
TEST_F(About, GetKeyValueReadsStringsAndNumbers) {
    const struct {
        ValueType type;
        frmAbout::KeyRead outcome;
        std::vector<std::uint8_t> bytes;
        std::string text;
    } cases[] = {
        {ValueType::kString, frmAbout::KeyRead::kRead, registry::stringBytes("/usr/bin/info", true),
         "/usr/bin/info"},
        {ValueType::kString, frmAbout::KeyRead::kRead, registry::stringBytes("/usr/bin/info", false),
         "/usr/bin/info"},
        {ValueType::kString, frmAbout::KeyRead::kRead, registry::stringBytes("", true), ""},
        {ValueType::kNumber, frmAbout::KeyRead::kRead, {0x05, 0x01, 0x00, 0x00}, "261"},
        {ValueType::kNumber, frmAbout::KeyRead::kRead, {0xff, 0xff, 0xff, 0xff}, "-1"},
        {ValueType::kExpandString, frmAbout::KeyRead::kRead, registry::stringBytes("%HOME%/info"),
         "as passed"},
        {ValueType::kBinary, frmAbout::KeyRead::kRead, {1, 2, 3}, "as passed"},
        {ValueType::kString, frmAbout::KeyRead::kFault, {}, ""},
        {ValueType::kString, frmAbout::KeyRead::kNotRead, std::vector<std::uint8_t>(1025, 'a'), ""},
        {ValueType::kString, frmAbout::KeyRead::kRead, std::vector<std::uint8_t>(1024, 'a'),
         std::string(1024, 'a')},
    };
    for (const auto& c : cases) {
        setValue(kPathKey, "PATH", c.type, c.bytes);
        // A marker that shows whether the argument was written. The expandable string and the
        // binary value report kRead yet leave the marker standing, so a caller can't take kRead
        // alone to mean that it got a new text.
        std::string value = "as passed";
        EXPECT_EQ(window.GetKeyValue(Root::kLocalMachine, kPathKey, "PATH", value), c.outcome) << c.text;
        EXPECT_EQ(value, c.text);
    }
}

TEST_F(About, GetKeyValueGivesEmptyTextForMissingKeysAndValues) {
    // The first key now exists but holds only OTHER, and the folder key was never created, so the
    // loop covers a missing value and a missing key.
    setValue(kPathKey, "OTHER", ValueType::kString, registry::stringBytes("x"));
    for (const char* key : {kPathKey, kFolderKey}) {
        std::string value = "as passed";
        EXPECT_EQ(window.GetKeyValue(Root::kLocalMachine, key, "PATH", value), frmAbout::KeyRead::kNotRead)
            << key;
        EXPECT_EQ(value, "");
    }
}

// The setup value is written to the store directly and so stays out of the log. Two opens remain:
// one from the direct GetKeyValue call and one from StartSysInfo, which finds entry 1 and has no
// need to open the folder key.
TEST_F(About, GetKeyValueOpensKeysWithReadRightsOnly) {
    setValue(kPathKey, "PATH", ValueType::kString, registry::stringBytes("/opt/info"));
    AccessLog logged(store);
    frmAbout about{AboutServices{logged, launcher, opener, [](QWidget*, const QString&) {}}};
    std::string value;
    EXPECT_EQ(about.GetKeyValue(Root::kLocalMachine, kPathKey, "PATH", value), frmAbout::KeyRead::kRead);
    about.StartSysInfo();
    EXPECT_EQ(logged.accesses,
              (std::vector<registry::Access>{registry::Access::kRead, registry::Access::kRead}));
    EXPECT_EQ(logged.openHandles, 0);
}

// Entry 2 is tried only when entry 1 is missing. Once PATH exists, its result is final, even if
// the program can't be started or the value has no bytes, and the user gets the message although
// the folder holds the program. The expandable case follows from GetKeyValue leaving its argument
// alone: the launcher is asked for an empty name.
TEST_F(About, SystemInfoStartsWhatTheEntriesName) {
    // The temporary folder itself is the folder with the program, once the next line has put a
    // file of that name there.
    const std::string folderWithProgram = folder.path().toStdString();
    file("MSINFO32.EXE");
    // Only a path is formed here and no folder is created, so the program can't be found under it.
    const std::string emptyFolder = folder.filePath(QStringLiteral("empty")).toStdString();
    const struct {
        const char* name;
        // Type and text of PATH. Without a value the key is not created at all.
        std::optional<std::pair<ValueType, std::string>> entry1;
        std::optional<std::string> entry2;
        std::vector<std::string> started;  // programs asked for, in order
        // What the launcher answers when asked. It has no effect in the cases where nothing is
        // started.
        shell::StartResult launch;
        bool message;
    } cases[] = {
        {"entry 1 alone",
         std::pair{ValueType::kString, std::string("/opt/sys info/info")},
         std::nullopt,
         {"/opt/sys info/info"},
         shell::StartResult::kStarted,
         false},
        {"entry 1 before entry 2",
         std::pair{ValueType::kString, std::string("/opt/info")},
         folderWithProgram,
         {"/opt/info"},
         shell::StartResult::kStarted,
         false},
        {"entry 2 folder with the program",
         std::nullopt,
         folderWithProgram,
         {folderWithProgram + "/MSINFO32.EXE"},
         shell::StartResult::kStarted,
         false},
        {"entry 2 folder without it", std::nullopt, emptyFolder, {}, shell::StartResult::kStarted, true},
        {"no entries", std::nullopt, std::nullopt, {}, shell::StartResult::kStarted, true},
        {"entry 1 not startable",
         std::pair{ValueType::kString, std::string("/no/such/info")},
         folderWithProgram,
         {"/no/such/info"},
         shell::StartResult::kNotFound,
         true},
        {"entry 1 expandable",
         std::pair{ValueType::kExpandString, std::string("/opt/info")},
         folderWithProgram,
         {""},
         shell::StartResult::kNotFound,
         true},
        {"entry 1 of zero length",
         std::pair{ValueType::kString, std::string()},
         folderWithProgram,
         {},
         shell::StartResult::kStarted,
         true},
    };
    for (const auto& c : cases) {
        // Both keys go before each case so that an entry from the last one can't decide this one.
        // The results are not checked because on the first pass there is nothing to delete.
        store.deleteKey(Root::kLocalMachine, kPathKey);
        store.deleteKey(Root::kLocalMachine, kFolderKey);
        if (c.entry1) {
            setValue(kPathKey, "PATH", c.entry1->first,
                     registry::stringBytes(c.entry1->second, !c.entry1->second.empty()));
        }
        if (c.entry2) {
            setValue(kFolderKey, "MSINFO", ValueType::kString, registry::stringBytes(*c.entry2));
        }
        // The answer is fixed when the launcher is built, so each case gets its own, and with it
        // an empty list of calls.
        shell::RecordingProgramLauncher recording(c.launch);
        messages.clear();
        frmAbout about{AboutServices{store, recording, opener,
                                     [this](QWidget*, const QString& text) { messages << text; }}};
        about.StartSysInfo();
        std::vector<std::string> started;
        for (const auto& call : recording.calls()) {
            started.push_back(call.program);
            EXPECT_TRUE(call.arguments.empty()) << c.name;
        }
        EXPECT_EQ(started, c.started) << c.name;
        EXPECT_EQ(messages,
                  c.message ? QStringList{QStringLiteral("System Information Is Unavailable At This Time")}
                            : QStringList{})
            << c.name;
    }
}

// The address is compared with the label's own text, so changing the label needs no change here.
// The owner must be the window and not the label that was clicked.
TEST_F(About, TheLinkOpensItsOwnAddress) {
    auto* link = window.findChild<QLabel*>(QStringLiteral("Label2"));
    EXPECT_EQ(link->cursor().shape(), Qt::UpArrowCursor);
    EXPECT_TRUE(link->font().underline());
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(opener.calls().size(), 1U);
    EXPECT_EQ(opener.calls().front().verb, "open");
    EXPECT_EQ(opener.calls().front().file, link->text().toStdString());
    EXPECT_EQ(opener.calls().front().owner, &window);
}

TEST_F(About, EnterAndEscCloseTheWindow) {
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        // The first key closes the window, so it has to be shown again for the second.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, static_cast<Qt::Key>(key));
        EXPECT_FALSE(window.isVisible()) << key;
    }
}

}  // namespace
}  // namespace sonarello
