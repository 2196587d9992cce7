/*
 * Runs small scripts through ScriptInterpreter and compares the printed lines and the returned
 * success flag with literal expectations. The Script fixture hands two factories to a component
 * loader, and its run() feeds a script from a memory buffer and collects the output through a
 * callback. One parameterized test works through the kCases table. Two derived fixtures reuse
 * run() for what printed lines can't show: the text of a saved settings file, and the commands
 * that reach the recording service. The tokenizer is tested on its own, without fixture or
 * control.
 */
#include "script_interpreter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "engine_fixture.h"
#include "midi_filename.h"
#include "offline_song.h"
#include "sonarello_type_library.h"
#include "sound_font_choice.h"

namespace sonarello::testing {
namespace {

struct ScriptCase {
    const char* name;
    const char* script;  // %DIR% stands for a temporary folder
    // Compared as a whole, so order and count matter; %DIR% may stand here too.
    std::vector<const char*> output;
    // In the table this is false exactly where the output holds an error line. A timeout line or a
    // MidiError event leaves it true.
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
        // The base set-up goes first, so that the two changes to the service below are made on top
        // of it.
        EngineTest::SetUp();
        // Lets a play finish by itself, which the scripts that wait for Completed rely on;
        // PlaybackScript turns it off again.
        service.completePlays = true;
        service.results.clear();
    }

    // Each call makes a new interpreter, so no control carries over from one script to the next,
    // while the loader and the folder stay the same within a test.
    std::pair<QStringList, bool> run(const QString& script) {
        QStringList lines;
        // The callback writes to lines by reference; lines is declared first and so outlives the
        // interpreter.
        ScriptInterpreter interpreter(loader, [&lines](const QString& line) { lines << line; });
        QString text = script;
        text.replace(QLatin1String("%DIR%"), dir.path());
        QByteArray bytes = text.toUtf8();
        // QBuffer works on the array it is pointed to and takes no copy, so bytes has to live
        // until the run is over.
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        const bool ok = interpreter.run(in);
        return {lines, ok};
    }

    // Removed with its contents when the fixture goes. GoogleTest builds a fixture per test, so
    // files saved by one case are not seen by another.
    QTemporaryDir dir;
    // Declared before the factories, which are constructed with it, and therefore destroyed after
    // them. The loader comes last and goes first, while the factories added to it still exist.
    components::ServerLifetime lifetime;
    components::WidgetClassFactory factory;
    components::WidgetClassFactory pageFactory;
    components::ComponentLoader loader;
};

// The order of lines is part of the check. When the open fails, "event MidiError 275" stands
// before "result MidiPlay = 0", and the wait that follows finds the event already there and prints
// no timeout. In CompletedIsAwaited the first wait uses up the one Completed, so the second, with
// 0 ms, prints "timeout Completed".
TEST_P(Script, PrintsOneLinePerResultEventAndNotification) {
    const ScriptCase& c = GetParam();
    // The case's name is also a switch: "Error" anywhere in it, in this spelling, makes the
    // service fail each open with 275. Renaming a case can therefore change its result.
    if (std::string(c.name).find("Error") != std::string::npos) {
        service.results["open"] = 275;
    }
    const auto [lines, ok] = run(QString::fromUtf8(c.script));
    QStringList expected;
    for (const char* line : c.output) {
        // Messages quote the real path, so the expectation gets the same replacement as the
        // script.
        expected << QString(QString::fromUtf8(line)).replace(QLatin1String("%DIR%"), dir.path());
    }
    // Joined into one string, so that a failure shows the whole output and not just the first
    // differing line.
    EXPECT_EQ(lines.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(ok, c.ok);
}

// Members can be named or given by number, in hex or decimal, and the output repeats the script's
// spelling: 1745027072 is 0x68030000, the number HostCallingByNumber uses to set the file name. A
// "changed" line has the notification's own name, which may differ from the member's: putting
// FileName prints "changed Filename", putting PlayTo prints "changed To". After an error the
// script goes on with its next line, so one case can collect many errors.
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
    {"PlaybackCommandsRefuseWhatTheyCannotDo",
     "create SonarelloLib.Sonarello\npause\nresume\nposition\nseek\nseek 10\nvolume 101\nvolume 50 -1\n"
     "tempo fast\ntempo 24\nloops -2\nlength\nrender\nloops 0\nrender \"%DIR%/out.wav\"\nvolume 40 500\n"
     "tempo 200\nloops 1\nrender \"%DIR%/out.wav\"\n",
     {"error nothing of this instance plays; MidiPlay first",
      "error nothing of this instance plays; MidiPlay first", "position 0", "error usage: seek MS",
      "error nothing of this instance plays; MidiPlay first",
      "error Volume must be 0 to 100 (percent), got 101",
      "error SetVolume's FadeMilliseconds must be 0 or more, got -1",
      "error Tempo: argument 1 (value) must be Long, got String",
      "error Tempo must be 25 to 400 (percent), got 24",
      "error Loops must be -1 (no loop points), 0 (without end) or more, got -2",
      "error FileName is empty: no song to measure", "error usage: render FILE",
      "error Render needs a finite Loops: 0 plays without end", "error FileName is empty: no song to render"},
     false},
};

// Without this the TEST_P above would have no cases to run.
INSTANTIATE_TEST_SUITE_P(Table, Script, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& param) {
                             // Becomes the end of the test's name, as in
                             // Table/Script.PrintsOneLinePerResultEventAndNotification/RepeatReplays,
                             // so case names must be unique and free of spaces and punctuation.
                             return std::string(param.param.name);
                         });

// Tests on this fixture are TEST_F and have no case; GetParam() would abort in them.
class SettingsFile : public Script {};

TEST_F(SettingsFile, HoldsOneLinePerSettingEachEndedByANewline) {
    const auto [lines, ok] =
        run(QStringLiteral("create SonarelloLib.Sonarello\nput PlayTo 70000\nsave \"%DIR%/a b.txt\"\n"));
    // Stops here on a failed script, since the file read below might not exist.
    ASSERT_TRUE(ok) << lines.join(u'\n').toStdString();
    QFile file(dir.filePath(QStringLiteral("a b.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.endsWith(u'\n')) << text.toStdString();
    // The file's key is To, not PlayTo. Asking for a line start, either the file's or one after a
    // newline, keeps a longer key that merely ends in "To" from matching.
    EXPECT_TRUE(text.contains(QStringLiteral("\nTo = 70000\n")) ||
                text.startsWith(QStringLiteral("To = 70000\n")))
        << text.toStdString();
}

class PlaybackScript : public Script {
  protected:
    void SetUp() override {
        // Has to come before the next line, because Script::SetUp sets completePlays to true.
        Script::SetUp();
        // The song must still be playing when pause, resume and seek arrive; otherwise they print
        // "nothing of this instance plays".
        service.completePlays = false;
        // These lists belong to the class and not to a fixture object, so entries of an earlier
        // test would still be in them.
        OfflineSongDouble::measured.clear();
        OfflineSongDouble::rendered.clear();
        OfflineSongDouble::length = {mci::Error::None, 61500};
        // Puts the doubles in place of the real measuring and rendering, so that "length" prints
        // the 61500 set above and "render" leaves an entry in rendered.
        offlineSong::useSteps(&OfflineSongDouble::readLength, &OfflineSongDouble::render);
    }
    void TearDown() override {
        // The choice of bank belongs to the process and would otherwise reach the tests that run
        // later.
        mci::setProcessSoundFont({});
        Script::TearDown();
    }
};

TEST_F(PlaybackScript, CommandsReachTheControlsOwnSong) {
    // The service's reply to the status command, which "position" then prints.
    service.answers = {{"position", "4321"}};
    // arg() fills %1 alone: no digit follows the percent signs of %DIR%, so that is left for run()
    // to replace.
    const auto [lines, ok] =
        run(QStringLiteral("create SonarelloLib.Sonarello\nput FileName \"%1\"\nvolume 30\ncall MidiPlay\n"
                           "pause\nresume\nseek 1500\nvolume 50 2000\ntempo 80\nposition\nlength\n"
                           "render \"%DIR%/song.wav\"\n")
                .arg(QString::fromStdString(kLong)));
    ASSERT_TRUE(ok) << lines.join(u'\n').toStdString();
    // Twelve commands give four lines; create, volume, pause, resume, seek, tempo and render print
    // nothing when they succeed.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("changed Filename"), QStringLiteral("result MidiPlay = 0"),
                                  QStringLiteral("position 4321"), QStringLiteral("length 61500")}));
    const std::vector<std::string> sent = texts();
    // Drops whatever was sent before the open. If there was no open, the list is empty and the
    // comparison below fails.
    const std::vector<std::string> fromOpen(
        std::find(sent.begin(), sent.end(), "open " + kShort + " type sequencer"), sent.end());
    // The volume of 30 was given before MidiPlay, so it is held back and sent between open and
    // play; the later 50 goes out at once with its fade of 2000. Nothing follows the status
    // command, so length and render don't go through the service.
    EXPECT_EQ(fromOpen,
              (std::vector<std::string>{
                  "open " + kShort + " type sequencer", "setaudio " + kShort + " volume to 30 over 0",
                  "play " + kShort + " from 0 notify", "pause " + kShort, "resume " + kShort,
                  "seek " + kShort + " to 1500", "setaudio " + kShort + " volume to 50 over 2000",
                  "set " + kShort + " tempo to 80", "status " + kShort + " position"}));
    EXPECT_EQ(OfflineSongDouble::measured, std::vector<std::string>{kLong});
    // An ASSERT, because the lines below index the first entry.
    ASSERT_EQ(OfflineSongDouble::rendered.size(), 1U);
    EXPECT_EQ(OfflineSongDouble::rendered[0].wavPath, dir.filePath(QStringLiteral("song.wav")).toStdString());
    EXPECT_EQ(OfflineSongDouble::rendered[0].tempoPercent, 80);
    // The render takes the values in force when it is called: 50, not the earlier 30.
    EXPECT_EQ(OfflineSongDouble::rendered[0].volumePercent, 50);
}

TEST_F(PlaybackScript, SoundFontWithAFileChoosesTheProcessesBankWithoutOneItSaysWhichPlays) {
    service.soundFont = "/banks/playing.sf2";
    const auto [lines, ok] =
        run(QStringLiteral("create SonarelloLib.Sonarello\nsoundfont \"/banks/my bank.sf2\"\nsoundfont\n"));
    ASSERT_TRUE(ok) << lines.join(u'\n').toStdString();
    // Just one line: naming a file prints nothing, and the bare command reports the bank the
    // service says is playing, not the one just chosen.
    EXPECT_EQ(lines, QStringList{QStringLiteral("soundfont \"/banks/playing.sf2\"")});
    EXPECT_EQ(mci::soundFontCandidates().front(), "/banks/my bank.sf2");
    // Run by a second interpreter, which shows that the choice outlives the one that made it.
    EXPECT_TRUE(run(QStringLiteral("create SonarelloLib.Sonarello\nsoundfont \"\"\n")).second);
    EXPECT_NE(mci::soundFontCandidates().front(), "/banks/my bank.sf2");
}

TEST(Tokenize, KeepsQuotedTextWhole) {
    // Quotes and the backslash stay in the token, and the trailing spaces add no empty one.
    EXPECT_EQ(
        tokenize(u"put FileName \"a b \\\" c\"  "),
        (QStringList{QStringLiteral("put"), QStringLiteral("FileName"), QStringLiteral("\"a b \\\" c\"")}));
    EXPECT_FALSE(tokenize(u"put x \"open"));
    // The last quote is escaped, so it doesn't close the text.
    EXPECT_FALSE(tokenize(u"put x \"ends in escape\\\""));
}

}  // namespace
}  // namespace sonarello::testing
