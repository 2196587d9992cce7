/*
 * Starts real shell scripts through ProcessLauncher and reads back what they were called with. A
 * detached script cannot be waited for, so it leaves a file that the test polls for. The other
 * tests compare the results for paths that cannot start, the file checks, and the launcher that
 * records its calls.
 */
#include "program_launcher.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "recording_program_launcher.h"

namespace shell {
namespace {

constexpr QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Each test gets a new folder holding a subfolder with a space in its name, a text file without
// execute permission, and a link to that file.
class ProgramLauncherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir(folder_.path()).mkdir("with spaces"));
        writeFile("plain.txt", "text\n", QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(QFile::link(folder_.filePath("plain.txt"), folder_.filePath("link.txt")));
    }

    // A program that writes the name it was started under and its arguments, one a line, into
    // "<its folder>/started.txt" (renamed into place so a reader never sees half of it).
    void writeRecorder(const QString& name) {
        // printf repeats its format for each argument, and the quoted "$@" keeps an argument with
        // spaces on one line. The rename happens after the write has succeeded.
        writeFile(name,
                  "#!/bin/sh\n"
                  "out=\"$(dirname \"$0\")/started.txt\"\n"
                  "printf '%s\\n' \"$0\" \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n",
                  kExecutable);
    }

    // A failed ASSERT returns from this helper, not from the test that called it.
    void writeFile(const QString& name, const QByteArray& text, QFile::Permissions permissions) {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
        // Closing flushes the text before the file is made executable and started.
        file.close();
        ASSERT_TRUE(file.setPermissions(permissions));
    }

    // What the recorder in `folder` wrote, once it has run (an empty list if it never does).
    [[nodiscard]] QStringList startedLines(const QString& folder) const {
        QFile file(folder_.filePath(folder + "/started.txt"));
        // Looks every 20 ms for up to 30 seconds, so a slow machine has time while a quick one
        // goes on early.
        for (QDeadlineTimer patience(30000); !file.exists() && !patience.hasExpired();) {
            QThread::msleep(20);
        }
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        // The text ends in a newline, and skipping empty parts drops the piece after it. An empty
        // argument would vanish in the same way.
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    [[nodiscard]] std::string path(const QString& name) const { return folder_.filePath(name).toStdString(); }

    QTemporaryDir folder_;
    ProcessLauncher launcher_;
};

TEST_F(ProgramLauncherTest, PathWithSpacesStartsThatOneProgramWithItsArgumentsUnsplit) {
    writeRecorder("with spaces/run me");
    writeRecorder("with spaces/run");  // what splitting at the space would start instead
    const std::string program = path("with spaces/run me");

    // A shell would expand "$HOME" and end the command at the semicolon, so this argument shows
    // that none is involved.
    ASSERT_EQ(launcher_.startProgram(program, {"first argument", "$HOME;x"}), StartResult::kStarted);
    EXPECT_EQ(startedLines("with spaces"),
              (QStringList{QString::fromStdString(program), "first argument", "$HOME;x"}));
}

// "sh" is refused even though a search through PATH could find it. The folder exists but is no
// ordinary file, so it counts as not executable.
TEST_F(ProgramLauncherTest, ProgramsThatCannotStartAreReportedWithTheReason) {
    const struct {
        std::string program;
        StartResult result;
    } cases[] = {
        {"", StartResult::kNotFound},
        {"run me", StartResult::kNotAbsolute},
        {"sh", StartResult::kNotAbsolute},
        {path("missing"), StartResult::kNotFound},
        {path("with spaces"), StartResult::kNotExecutable},
        {path("plain.txt"), StartResult::kNotExecutable},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(launcher_.startProgram(row.program, {}), row.result) << row.program;
    }
}

// A link is followed, so link.txt gives the same answers as the plain file it points to.
TEST_F(ProgramLauncherTest, FileTestsTellOrdinaryFilesAndProgramsApart) {
    writeRecorder("tool");
    const struct {
        std::string path;
        bool exists;
        bool executable;
    } cases[] = {
        {path("plain.txt"), true, false},    {path("link.txt"), true, false}, {path("tool"), true, true},
        {path("with spaces"), false, false}, {path("missing"), false, false}, {"", false, false},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(fileExists(row.path), row.exists) << row.path;
        EXPECT_EQ(isExecutable(row.path), row.executable) << row.path;
    }
}

TEST(RecordingProgramLauncher, RecordsEveryCallAndGivesItsResult) {
    RecordingProgramLauncher launcher(StartResult::kFailed);
    EXPECT_EQ(launcher.startProgram("/usr/bin/msinfo", {"-x"}), StartResult::kFailed);
    ASSERT_EQ(launcher.calls().size(), 1U);
    EXPECT_EQ(launcher.calls()[0].program, "/usr/bin/msinfo");
    EXPECT_EQ(launcher.calls()[0].arguments, std::vector<std::string>{"-x"});
}

}  // namespace
}  // namespace shell
