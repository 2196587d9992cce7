#include "script_interpreter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "engine_fixture.h"
#include "midi_filename.h"
#include "sonarello_type_library.h"

namespace sonarello::testing {
namespace {

struct ScriptCase {
    const char* name;
    const char* script;  // %DIR% stands for a temporary folder
    std::vector<const char*> output;
    bool ok;
};

// Scripts run against the control linked in, with the recording service in place of the device.
class Script : public EngineTest, public ::testing::WithParamInterface<ScriptCase> {
  protected:
    Script()
        : factory(
              typeLibrary(), kClassId, [](QWidget* parent) { return new Sonarello(parent); }, lifetime),
          pageFactory(
              typeLibrary(), kMidiFilenamePageId, [](QWidget* parent) { return new MidiFilename(parent); },
              lifetime),
          loader({}, nullptr) {
        loader.addFactory(factory);
        loader.addFactory(pageFactory);
    }

    void SetUp() override {
        EngineTest::SetUp();
        service.completePlays = true;
        service.results.clear();
    }

    std::pair<QStringList, bool> run(const QString& script) {
        QStringList lines;
        ScriptInterpreter interpreter(loader, [&lines](const QString& line) { lines << line; });
        QString text = script;
        text.replace(QLatin1String("%DIR%"), dir.path());
        QByteArray bytes = text.toUtf8();
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        const bool ok = interpreter.run(in);
        return {lines, ok};
    }

    QTemporaryDir dir;
    components::ServerLifetime lifetime;
    components::WidgetClassFactory factory;
    components::WidgetClassFactory pageFactory;
    components::ComponentLoader loader;
};

TEST_P(Script, PrintsOneLinePerResultEventAndNotification) {
    const ScriptCase& c = GetParam();
    if (std::string(c.name).find("Error") != std::string::npos) {
        service.results["open"] = 275;
    }
    const auto [lines, ok] = run(QString::fromUtf8(c.script));
    QStringList expected;
    for (const char* line : c.output) {
        expected << QString(QString::fromUtf8(line)).replace(QLatin1String("%DIR%"), dir.path());
    }
    EXPECT_EQ(lines.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(ok, c.ok);
}

const ScriptCase kCases[] = {
    {"NewInstanceDefaults",
     "create SonarelloLib.Sonarello\nget Enabled\nget Repeat\nget PlayFrom\nget 0x68030001\nget 1745027072\n",
     {"value Enabled = True", "value Repeat = False", "value PlayFrom = 0", "value 0x68030001 = 0",
      "value 1745027072 = \"\""},
     true},
    {"CreateByClassIdAndDestroy",
     "create {A88CFEBB-78F1-4F72-8207-D538DADE8374}\n# a comment\n\ndestroy\nget Enabled\n",
     {"error no control; use create first"},
     false},
    {"HostCallingByNumber",
     "create SonarelloLib.Sonarello\nput 0x68030000 \"/music/long folder/theme song.mid\"\ncall 0x60030005\n"
     "call 0x60030007\n",
     {"changed Filename", "result 0x60030005 = 0", "result 0x60030007 = 0"},
     true},
    {"CompletedIsAwaited",
     "create SonarelloLib.Sonarello\nput FileName \"/music/long folder/theme song.mid\"\ncall MidiPlay\n"
     "wait Completed 5000\nwait Completed 0\n",
     {"changed Filename", "result MidiPlay = 0", "event Completed", "timeout Completed"},
     true},
    {"RepeatReplays",
     "create SonarelloLib.Sonarello\nput Repeat True\nput FileName \"/music/long folder/theme song.mid\"\n"
     "call MidiPlay\nwait Completed 5000\nwait Completed 5000\ncall MidiStop\n",
     {"changed Repeat", "changed Filename", "result MidiPlay = 0", "event Completed", "event Completed",
      "result MidiStop = 0"},
     true},
    {"MidiErrorIsPrintedUpToItsFirstNul",
     "create SonarelloLib.Sonarello\nput FileName \"/missing.mid\"\ncall MidiPlay\nwait MidiError 5000\n",
     {"changed Filename", "event MidiError 275 The device failed with error 275.", "result MidiPlay = 0"},
     true},
    {"ByReferenceArgumentsOfACall",
     "create SonarelloLib.Sonarello\ncall RaiseError 5 \"boom \\\"x\\\"\"\ncall RaiseCompleted\n",
     {"event MidiError 5 boom \"x\"", "result RaiseError = Empty", "event Completed",
      "result RaiseCompleted = Empty"},
     true},
    {"SettingsRoundTrip",
     "create SonarelloLib.Sonarello\nput PlayTo 70000\nput Enabled False\nsave %DIR%/a.txt\ndestroy\n"
     "create SonarelloLib.Sonarello %DIR%/a.txt\nget PlayTo\nget Enabled\n",
     {"changed To", "changed Enabled", "value PlayTo = 70000", "value Enabled = False"},
     true},
    {"ErrorsDoNotStopTheScript",
     "get Enabled\nfly away\ncreate No.Such\ncreate SonarelloLib.Sonarello %DIR%/absent.txt\n"
     "create SonarelloLib.Sonarello\nget Nope\nget 0xZZ\nget 0x7fffffff\nput PlayFrom \"abc\"\nput PlayFrom "
     "maybe\n"
     "put FileName \"open\ncall MidiPlay 1\nwait Nothing 10\nwait Completed -1\nsleep x\nsave "
     "%DIR%/no/such/dir/f\n"
     "get Repeat\n",
     {"error no control; use create first", "error unknown command fly",
      "error class not registered: class No.Such is not provided by any component library in  nor registered",
      "error %DIR%/absent.txt: No such file or directory", "error no member named Nope",
      "error bad DISPID 0xZZ", "error no member with DISPID 0x7fffffff",
      "error PlayFrom: argument 1 (value) must be Long, got String",
      "error bad value maybe (use an integer, True, False or \"text\")", "error unterminated quoted text",
      "error MidiPlay takes 0 argument(s), got 1", "error no event named Nothing",
      "error usage: wait EVENT MILLISECONDS (0 to 600000)", "error usage: sleep MILLISECONDS (0 to 600000)",
      "error %DIR%/no/such/dir/f: No such file or directory", "value Repeat = False"},
     false},
    {"SettingsPathsMayBeQuotedAndHoldSpaces",
     "create SonarelloLib.Sonarello\nput PlayTo 70000\nsave \"%DIR%/my settings.txt\"\ndestroy\n"
     "create SonarelloLib.Sonarello \"%DIR%/my settings.txt\"\nget PlayTo\n"
     "create SonarelloLib.Sonarello \"%DIR%/absent file.txt\"\nsave \"%DIR%/open\n",
     {"changed To", "value PlayTo = 70000", "error %DIR%/absent file.txt: No such file or directory",
      "error unterminated quoted text"},
     false},
    {"PropertyPageTypesPreviewsAndApplies",
     "create SonarelloLib.Sonarello\npage MidiFilename\npage-get cmdPreview\npage-apply\n"
     "page-set txtFileName \"/music/long folder/theme song.mid\"\npage-click cmdPreview\npage-get "
     "cmdPreview\n"
     "page-click cmdPreview\npage-get cmdPreview\nget FileName\npage-apply\nget FileName\npage-get "
     "txtFileName\n"
     "page-close\npage-get txtFileName\n",
     {"value cmdPreview = \"&Play Preview\"", "error nothing to apply: no page is marked changed",
      "value cmdPreview = \"&Stop Preview\"", "value cmdPreview = \"&Play Preview\"", "value FileName = \"\"",
      "changed Filename", "value FileName = \"/music/long folder/theme song.mid\"",
      "value txtFileName = \"/music/long folder/theme song.mid\"", "error no page; use page first"},
     false},
    {"PropertyPageErrors",
     "create SonarelloLib.Sonarello\npage-click cmdPreview\npage Nothing\npage MidiFilename\npage-click "
     "nope\n"
     "page-set cmdPreview \"x\"\npage-set txtFileName 5\npage-get midPreview\ndestroy\npage-close\n",
     {"error no page; use page first", "error no property page named Nothing",
      "error the page has no such control: nope", "error the page has no such control: cmdPreview",
      "error bad text 5", "error midPreview shows no text", "error no control; use create first"},
     false},
};

INSTANTIATE_TEST_SUITE_P(Table, Script, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& param) {
                             return std::string(param.param.name);
                         });

class SettingsFile : public Script {};

TEST_F(SettingsFile, HoldsOneLinePerSettingEachEndedByANewline) {
    const auto [lines, ok] =
        run(QStringLiteral("create SonarelloLib.Sonarello\nput PlayTo 70000\nsave \"%DIR%/a b.txt\"\n"));
    ASSERT_TRUE(ok) << lines.join(u'\n').toStdString();
    QFile file(dir.filePath(QStringLiteral("a b.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.endsWith(u'\n')) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nTo = 70000\n")) ||
                text.startsWith(QStringLiteral("To = 70000\n")))
        << text.toStdString();
}

TEST(Tokenize, KeepsQuotedTextWhole) {
    EXPECT_EQ(
        tokenize(u"put FileName \"a b \\\" c\"  "),
        (QStringList{QStringLiteral("put"), QStringLiteral("FileName"), QStringLiteral("\"a b \\\" c\"")}));
    EXPECT_FALSE(tokenize(u"put x \"open"));
    EXPECT_FALSE(tokenize(u"put x \"ends in escape\\\""));
}

}  // namespace
}  // namespace sonarello::testing
