// sonarello-host --script handed what is not a settings file or a script line: a device, a FIFO, a
// directory, a file or a line over its limit. Each run has a time limit, so a read that blocks
// fails the test instead of hanging it, and nothing the script names may be replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

namespace {

// The limit covers one run of the host, counted from the moment its input is closed, and not the
// table as a whole.
constexpr int kTimeLimitMilliseconds = 30000;

// One row of the table: what the host reads on its standard input, the lines it must print and how
// it must exit.
struct HostileCase {
    const char* name;
    // %DIR% stands for the folder of the files below; %COMMENT N% and %WORD N% for a comment and a
    // word of N bytes.
    const char* script;
    // The lines expected on standard output, in order. %DIR% is replaced here too, but the filler
    // marks are not, and blank lines of the real output are dropped before the comparison.
    std::vector<const char*> output;
    // True asks for exit code 0, false for exactly 1. One refused line is enough for 1, even when
    // later lines of the script still run.
    bool ok;
};

// What a path is, as lstat() tells it: its type and, for a device, which one.
std::pair<mode_t, dev_t> kindOf(const QString& path) {
    struct stat info {};
    // lstat() does not follow a link, so link-to-fifo is recorded as a link. A save that put a
    // regular file in its place would change the type.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        // No file type has the value 0, so a path that has vanished after the run differs from
        // what SetUp() recorded.
        return {0, 0};
    }
    // The mask drops the permission bits, so a changed mode does not count as a replacement.
    return {info.st_mode & S_IFMT, info.st_rdev};
}

class HostileFiles : public ::testing::TestWithParam<HostileCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        ASSERT_TRUE(QFile::link(path("fifo"), path("link-to-fifo")));
        // One byte over the limit, 1048577 newlines, so the size is all that is wrong with it.
        writeFile("over-limit", QByteArray(1024 * 1024 + 1, '\n'));
        // 1048569 newlines and the 7 bytes of the setting make exactly 1048576. The setting stands
        // last, so reading back 7 shows that the file was read to its final byte.
        writeFile("at-limit", QByteArray(1024 * 1024 - 7, '\n') + "To = 7\n");
        // Recorded once the paths exist and before the host starts; the test compares these
        // entries with a second look after the run.
        for (const QString& name :
             {QStringLiteral("/dev/null"), path("fifo"), path("folder"), path("link-to-fifo")}) {
            kinds[name] = kindOf(name);
        }
    }

    [[nodiscard]] QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A failed ASSERT leaves this helper alone and SetUp() goes on, but gtest then skips the test
    // body because a fatal failure was recorded.
    void writeFile(const char* name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    [[nodiscard]] QByteArray scriptText(const char* script) const {
        QString text = QString::fromUtf8(script).replace(QLatin1String("%DIR%"), dir.path());
        static const QRegularExpression filler(QStringLiteral("%(COMMENT|WORD) (\\d+)%"));
        // Each replacement shifts the text behind it, so the search starts again from the
        // beginning. It ends because the filler holds no percent sign. %COMMENT 65536% becomes one
        // # and 65535 x, which is 65536 bytes without the newline.
        for (auto match = filler.match(text); match.hasMatch(); match = filler.match(text)) {
            const qsizetype size = match.captured(2).toLongLong();
            const QString fill = match.captured(1) == QLatin1String("COMMENT")
                                     ? u'#' + QString(size - 1, u'x')
                                     : QString(size, u'x');
            text.replace(match.capturedStart(), match.capturedLength(), fill);
        }
        return text.toUtf8();
    }

    QTemporaryDir dir;
    std::map<QString, std::pair<mode_t, dev_t>> kinds;
};

TEST_P(HostileFiles, AreRefusedWithoutBlockingOrReplacingThem) {
    const HostileCase& c = GetParam();
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The home and the settings and runtime folders lie in the temporary folder, so the run does
    // not depend on those of the user who starts the test.
    environment.insert(QStringLiteral("HOME"), dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("folder"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("folder"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(SONARELLO_HOST_PROGRAM), {QStringLiteral("--script"), QStringLiteral("-")});
    ASSERT_TRUE(host.waitForStarted());
    host.write(scriptText(c.script));
    // Closing the channel is the end of the script for the host. The last over-long word in the
    // table has no newline, so this is what ends its line.
    host.closeWriteChannel();
    const bool finished = host.waitForFinished(kTimeLimitMilliseconds);
    // The host is killed and reaped before the ASSERT below, which leaves the test at once.
    if (!finished) {
        host.kill();
        host.waitForFinished();
    }
    ASSERT_TRUE(finished) << "still running after " << kTimeLimitMilliseconds << " ms";
    // An exit code has a meaning only after a normal exit, so a crash is caught first.
    ASSERT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), c.ok ? 0 : 1);
    QStringList expected;
    for (const char* line : c.output) {
        expected << QString::fromUtf8(line).replace(QLatin1String("%DIR%"), dir.path());
    }
    const QStringList lines =
        QString::fromUtf8(host.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The cut keeps an echoed filler of 8 MiB out of the failure message. Every expected text is
    // far shorter than 2000 characters, so a cut output still fails to match.
    EXPECT_EQ(lines.join(u'\n').left(2000).toStdString(), expected.join(u'\n').toStdString());
    for (const auto& [name, kind] : kinds) {
        const auto [type, device] = kindOf(name);
        EXPECT_EQ(type, kind.first) << name.toStdString() << " was replaced";
        EXPECT_EQ(device, kind.second) << name.toStdString() << " was replaced";
    }
}

const HostileCase kCases[] = {
    {"SettingsFromADevice",
     "create SonarelloLib.Sonarello /dev/zero\n",
     {"error /dev/zero: a device, not a regular file"},
     false},
    {"SettingsFromAFifo",
     "create SonarelloLib.Sonarello %DIR%/fifo\ncreate SonarelloLib.Sonarello %DIR%/link-to-fifo\n",
     {"error %DIR%/fifo: a FIFO, not a regular file", "error %DIR%/link-to-fifo: a FIFO, not a regular file"},
     false},
    {"SettingsFromAFolder",
     "create SonarelloLib.Sonarello %DIR%/folder\n",
     {"error %DIR%/folder: a directory, not a regular file"},
     false},
    {"SettingsOverTheLimit",
     "create SonarelloLib.Sonarello %DIR%/over-limit\n",
     {"error %DIR%/over-limit: more than the 1048576 bytes a settings file may hold"},
     false},
    {"SettingsAtTheLimit",
     "create SonarelloLib.Sonarello %DIR%/at-limit\nget PlayTo\n",
     {"value PlayTo = 7"},
     true},
    {"SaveOverADevice",
     "create SonarelloLib.Sonarello\nsave /dev/null\n",
     {"error /dev/null: a device, not a regular file"},
     false},
    {"SaveOverAFifo",
     "create SonarelloLib.Sonarello\nsave %DIR%/fifo\nsave %DIR%/link-to-fifo\n",
     {"error %DIR%/fifo: a FIFO, not a regular file", "error %DIR%/link-to-fifo: a FIFO, not a regular file"},
     false},
    {"SaveOverAFolder",
     "create SonarelloLib.Sonarello\nsave %DIR%/folder\n",
     {"error %DIR%/folder: a directory, not a regular file"},
     false},
    {"LineAtTheLimit",
     "%COMMENT 65536%\ncreate SonarelloLib.Sonarello\nget Repeat\n",
     {"value Repeat = False"},
     true},
    {"LinesOverTheLimitAreNotRunOrEchoed",
     "create SonarelloLib.Sonarello\n%COMMENT 65537%\n%WORD 8388608%\nget Repeat\n%WORD 65537%",
     {"error line 2: more than the 65536 bytes a script line may hold",
      "error line 3: more than the 65536 bytes a script line may hold", "value Repeat = False",
      "error line 5: more than the 65536 bytes a script line may hold"},
     false},
};

INSTANTIATE_TEST_SUITE_P(Table, HostileFiles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& param) {
                             // gtest builds the test's name from this, so a row's name must be
                             // unique and made of letters and digits.
                             return std::string(param.param.name);
                         });

}  // namespace
