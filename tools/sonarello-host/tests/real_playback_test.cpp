// sonarello-host --script with the built component library and the real MIDI service, playing into
// a private PulseAudio server with a null sink whose monitor is recorded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <array>
#include <cmath>
#include <vector>

#include "midi_writer.h"
#include "silent_songs.h"

namespace {

using mci::testing::TrackWriter;

// Three quarter notes at 120 beats per minute: the music ends 1500 ms after it starts.
constexpr int kMusicMilliseconds = 1500;
// The sound server takes the output's whole buffer (two periods of 2048 frames at 44.1 kHz) as the
// stream starts, so the last frame is rendered, and the play ends, up to that long before it is heard.
constexpr int kOutputBufferMilliseconds = 2 * 2048 * 1000 / 44100 + 1;

// Quarter notes at 120 beats per minute, 500 ms each, climbing C, E, G.
void writeSong(const QString& path, int notes = 3) {
    // The tempo is in microseconds for a quarter note, and the file is written with 96 ticks to
    // the quarter. A note-off 96 ticks after its note-on therefore gives 500 ms a note, and three
    // notes give the 1500 ms of kMusicMilliseconds.
    TrackWriter track;
    track.tempo(0, 500000).program(0, 0, 0);
    constexpr std::array<std::uint8_t, 3> kKeys{60, 64, 67};
    for (int i = 0; i < notes; ++i) {
        // The keys start over after the third, so a song of eight notes runs C E G C E G C E.
        const std::uint8_t key = kKeys[static_cast<std::size_t>(i) % kKeys.size()];
        track.noteOn(0, 0, key, 110).noteOff(96, 0, key);
    }
    track.endOfTrack();
    mci::testing::writeFile(path.toStdString(), mci::testing::midiFile(96, {track}));
}

// The 16-bit samples after a WAV header; none when the file cannot be read.
std::vector<std::int16_t> samplesOfWav(const QString& path) {
    // A file that cannot be opened gives no samples, which rmsOf() turns into 0.0 and
    // audibleMilliseconds() into 0.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    constexpr qsizetype kHeader = 44;
    std::vector<std::int16_t> samples;
    // The bound drops an odd last byte, and a file no longer than the header gives no samples.
    for (qsizetype i = kHeader; i + 1 < bytes.size(); i += 2) {
        // WAV samples are little-endian. Each byte goes through an unsigned type first, or a low
        // byte of 0x80 or more would spread its sign over the high one. The bytes 0x00 0x80 make
        // 0x8000, which is -32768.
        samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                    (static_cast<std::uint8_t>(bytes[i + 1]) << 8)));
    }
    return samples;
}

// The RMS of `count` samples from `first`, on a 0..1 scale.
double rmsOf(const std::int16_t* first, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        // The sum is kept in double because the squares of a few full-scale samples already
        // overflow an int.
        sum += static_cast<double>(first[i]) * first[i];
    }
    // An empty range counts as silence instead of dividing by zero. Full scale is 32768, so a
    // constant sample of 16384 gives 0.5.
    return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count)) / 32768.0;
}

// The mean runs over the whole recording and both channels, so the silence before and after a song
// lowers it. This is why the tests compare it with a small threshold and not with an expected
// loudness.
double rmsOfWav(const QString& path) {
    const std::vector<std::int16_t> samples = samplesOfWav(path);
    return rmsOf(samples.data(), samples.size());
}

// How long the WAV recording (stereo, 44.1 kHz) sounds: its 10 ms blocks whose RMS passes 0.001, in
// milliseconds.
int audibleMilliseconds(const QString& path) {
    // 441 frames are 10 ms at 44.1 kHz, and each frame holds two samples, so a block is 882
    // samples.
    constexpr std::size_t kBlock = 441 * 2;
    const std::vector<std::int16_t> samples = samplesOfWav(path);
    int audible = 0;
    // Only whole blocks are measured; a rest of less than 10 ms at the end is dropped.
    for (std::size_t block = 0; block + kBlock <= samples.size(); block += kBlock) {
        // 0.001 of full scale is a level of about 33 in 16-bit samples. Blocks are added up
        // wherever they lie, so a pause in the middle shortens the result but does not end the
        // count.
        audible += rmsOf(samples.data() + block, kBlock) > 0.001 ? 10 : 0;
    }
    return audible;
}

using HostLines = std::vector<std::pair<QString, qint64>>;

// The host's output lines without their times.
QStringList textsOf(const HostLines& lines) {
    // The order is kept, so an index into the texts also finds the time in the lines they came
    // from.
    QStringList texts;
    for (const auto& line : lines) {
        texts << line.first;
    }
    return texts;
}

// Gives each test a sound server and a recorder of its own. The recorder runs from SetUp() until
// stopRecording(), so one recording holds the sound of every runHost() call in the test, and it
// can be measured only after the last of them.
class RealPlayback : public ::testing::Test {
  protected:
    void SetUp() override {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulseaudio.isEmpty()) {
            // A machine without the sound server skips these tests. TearDown() still runs then and
            // finds both processes not running.
            GTEST_SKIP() << "pulseaudio is not installed";
        }
        ASSERT_TRUE(dir.isValid());
        const QString runtime = dir.filePath(QStringLiteral("pa"));
        // The folder must exist before the server starts, because the server creates its socket in
        // it.
        QDir().mkpath(runtime);
        QDir().mkpath(dir.filePath(QStringLiteral("xdg")));
        environment.insert(QStringLiteral("HOME"), dir.path());
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("xdg")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        // This sends every client to the private socket. The recorder and each host get the same
        // environment, so they meet at the same server and leave the user's own sound server
        // alone.
        environment.insert(QStringLiteral("PULSE_SERVER"),
                           QStringLiteral("unix:") + runtime + QLatin1String("/native"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        server.setProcessEnvironment(environment);
        // With -n the server skips its default script and loads just the two modules named here.
        // Without daemonizing it stays a child that TearDown() can end, and the idle time of -1
        // keeps it up while no client is connected.
        server.start(pulseaudio,
                     {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                      QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--system=false"),
                      QStringLiteral("--load=module-native-protocol-unix socket=%1/native auth-anonymous=1")
                          .arg(runtime),
                      QStringLiteral("--load=module-null-sink sink_name=testsink norewinds=1 rate=44100")});
        ASSERT_TRUE(server.waitForStarted());
        // A started process does not yet listen. The recorder would find nothing to connect to if
        // it came before the socket.
        ASSERT_TRUE(waitForFile(runtime + QLatin1String("/native"))) << "the sound server did not come up";
        recorder.setProcessEnvironment(environment);
        // The monitor of the null sink carries whatever is played into the sink, so no sound
        // hardware is needed.
        recorder.start(
            QStringLiteral("parec"),
            {QStringLiteral("--latency-msec=20"), QStringLiteral("-d"), QStringLiteral("testsink.monitor"),
             QStringLiteral("--file-format=wav"), dir.filePath(QStringLiteral("out.wav"))});
        ASSERT_TRUE(recorder.waitForStarted());
    }

    void TearDown() override {
        // The recorder goes first, while the server it is connected to is still there.
        for (QProcess* process : {&recorder, &server}) {
            if (process->state() == QProcess::NotRunning) {
                continue;
            }
            process->terminate();
            // A process that ignores the request for five seconds is killed. The wait after that
            // reaps it, and returns at once when it has already ended.
            if (!process->waitForFinished(5000)) {
                process->kill();
            }
            process->waitForFinished();
        }
    }

    // Stops the recording; the WAV file it wrote.
    QString stopRecording() {
        // The wait lets the recorder finish its file before anyone reads it. The recording does
        // not start again, so this belongs after the last run of the host.
        recorder.terminate();
        recorder.waitForFinished(5000);
        return dir.filePath(QStringLiteral("out.wav"));
    }

    // Stops the recording and gives its RMS.
    double recordedRms() { return rmsOfWav(stopRecording()); }

    // Banks for the choice of SoundFont: one that sounds only an organ, one that never reads, and
    // Debian's default.
    struct Banks {
        QString organOnly;
        QString broken;
        QString debian = QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2");
    };
    Banks writeBanks() const {
        // The third member is left out here and keeps its default, the Debian path. Callers unpack
        // the three by position, so the order of the members matters.
        Banks banks{dir.filePath(QStringLiteral("organ-only.sf2")),
                    dir.filePath(QStringLiteral("broken.sf2"))};
        mci::testing::writeFile(banks.organOnly.toStdString(), mci::testing::organOnlyBank());
        // Eight bytes: a RIFF chunk header with a size of zero and nothing after it, so there is
        // no bank to load.
        mci::testing::writeFile(banks.broken.toStdString(), {'R', 'I', 'F', 'F', 0, 0, 0, 0});
        return banks;
    }

    // Looks every 50 ms and gives up after 20 seconds.
    static bool waitForFile(const QString& path) {
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(path)) {
            if (waited.elapsed() > 20000) {
                return false;
            }
            QThread::msleep(50);
        }
        return true;
    }

    // Runs the script; each output line with the milliseconds since the start at which it came.
    HostLines runHost(const QString& script) {
        QProcess host;
        host.setProcessEnvironment(environment);
        QElapsedTimer clock;
        // Started before the host, so every time includes the host's own start-up. A time from
        // here is thus never shorter than the time since the music began, which the lower bounds
        // in the tests rely on.
        clock.start();
        HostLines lines;
        // No event loop runs here; the signal comes from inside the waiting calls below. Each line
        // is stamped as it reaches the test, so gaps between two lines follow the host's pace and
        // not the end of the run.
        QObject::connect(&host, &QProcess::readyReadStandardOutput, [&] {
            while (host.canReadLine()) {
                lines.emplace_back(QString::fromUtf8(host.readLine()).trimmed(), clock.elapsed());
            }
        });
        host.start(QCoreApplication::applicationDirPath() + QLatin1String("/sonarello-host"),
                   {QStringLiteral("--script"), QStringLiteral("-")});
        EXPECT_TRUE(host.waitForStarted());
        host.write(script.toUtf8());
        host.closeWriteChannel();
        EXPECT_TRUE(host.waitForFinished(60000));
        // Takes what arrived too late for the signal. A line without its newline is not counted as
        // a line and stays out.
        while (host.canReadLine()) {
            lines.emplace_back(QString::fromUtf8(host.readLine()).trimmed(), clock.elapsed());
        }
        // Each run overwrites this, so a test that runs the host in a loop must check it inside
        // the loop.
        exitCode = host.exitCode();
        return lines;
    }

    // Declared first and so destroyed last: the folder outlives the process objects that use files
    // in it.
    QTemporaryDir dir;
    // Tests add variables here for later hosts. The server and the recorder took their copy in
    // SetUp() and do not see such changes.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess server;
    QProcess recorder;
    // Differs from success until a host has run.
    int exitCode = -1;
};

TEST_F(RealPlayback, PlaysRepeatsCompletesAndReportsAMissingFile) {
    const QString song = dir.filePath(QStringLiteral("a song with spaces.mid"));
    writeSong(song);
    const QString settings = dir.filePath(QStringLiteral("midi.settings"));
    QFile stored(settings);
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    // Repeat comes from the settings file, so the script below gets its second Completed without a
    // second play call.
    stored.write("repeat = True\n_extentx = 794\n_extenty = 688\n");
    stored.close();

    const auto lines = runHost(QStringLiteral("create SonarelloLib.Sonarello %1\n"
                                              "put 0x68030000 \"%2\"\n"
                                              "call 0x60030005\n"
                                              "wait Completed 20000\n"
                                              "wait Completed 20000\n"
                                              "call 0x60030007\n"
                                              "sleep 500\n"
                                              "put Repeat False\n"
                                              "put FileName \"%3\"\n"
                                              "call MidiPlay\n"
                                              "wait MidiError 5000\n"
                                              "destroy\n")
                                   .arg(settings, song, dir.filePath(QStringLiteral("missing.mid"))));
    const QStringList texts = textsOf(lines);
    // Fatal, because the checks below index the lines. The nine also show that loading the
    // settings, the waits, the sleep and destroy print nothing.
    ASSERT_EQ(texts.size(), 9) << texts.join(u'\n').toStdString();
    EXPECT_EQ(texts[0], QStringLiteral("changed Filename"));
    EXPECT_EQ(texts[1], QStringLiteral("result 0x60030005 = 0"));
    EXPECT_EQ(texts[2], QStringLiteral("event Completed"));
    EXPECT_EQ(texts[3], QStringLiteral("event Completed"));
    // The next line after this one is the change of Repeat, so no further Completed came during
    // the 500 ms after the call.
    EXPECT_EQ(texts[4], QStringLiteral("result 0x60030007 = 0"));
    EXPECT_EQ(texts[5], QStringLiteral("changed Repeat"));
    EXPECT_EQ(texts[6], QStringLiteral("changed Filename"));
    // The error's line comes before the result line of the play call that raised it, and the call
    // itself still gives 0. The rest of the line is left open because its wording is not tested
    // here.
    EXPECT_TRUE(texts[7].startsWith(QLatin1String("event MidiError "))) << texts[7].toStdString();
    EXPECT_EQ(texts[8], QStringLiteral("result MidiPlay = 0"));
    EXPECT_EQ(exitCode, 0);

    // The clock started before the host did, so neither completion can come before its music has
    // been rendered; the gaps between the lines show how close to the musical end they came.
    EXPECT_GE(lines[2].second, kMusicMilliseconds - kOutputBufferMilliseconds);
    // The output buffer works out at 92 + 1 = 93 ms, so the bounds are 1407 ms for the first pass
    // and 2907 ms for the second. The buffer is taken off once, since the second bound also counts
    // from the start of the clock.
    EXPECT_GE(lines[3].second, 2 * kMusicMilliseconds - kOutputBufferMilliseconds);
    // The gaps are printed and not checked, because how late a line comes depends on the load of
    // the machine.
    std::printf("music %d ms; first pass ended %lld ms after the play returned, the replay %lld ms later\n",
                kMusicMilliseconds, static_cast<long long>(lines[2].second - lines[1].second),
                static_cast<long long>(lines[3].second - lines[2].second));

    // This stops the recorder, so it has to come after the host has ended.
    const double rms = recordedRms();
    std::printf("recorded RMS %.4f\n", rms);
    EXPECT_GT(rms, 0.001) << "the recording is silent";
}

TEST_F(RealPlayback, ThePropertyPagePreviewsATypedFileAndAppliesIt) {
    const QString song = dir.filePath(QStringLiteral("preview song.mid"));
    writeSong(song);
    // The preview is stopped well after its music has ended, so the whole song reaches the sink.
    const auto lines = runHost(QStringLiteral("create SonarelloLib.Sonarello\n"
                                              "page MidiFilename\n"
                                              "page-set txtFileName \"%1\"\n"
                                              "page-click cmdPreview\n"
                                              "page-get cmdPreview\n"
                                              "sleep 4000\n"
                                              "page-click cmdPreview\n"
                                              "page-apply\n"
                                              "get FileName\n"
                                              "page-close\n"
                                              "destroy\n")
                                   .arg(song));
    const QStringList texts = textsOf(lines);
    // Setting the text and clicking print nothing. The caption shows that the preview was running
    // after the first click. The change of Filename comes after it, so previewing leaves the
    // control's own file name alone and page-apply is what sets it.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("value cmdPreview = \"&Stop Preview\""),
                                  QStringLiteral("changed Filename"),
                                  QStringLiteral("value FileName = \"%1\"").arg(song)}));
    EXPECT_EQ(exitCode, 0);

    const double rms = recordedRms();
    std::printf("preview recorded RMS %.4f\n", rms);
    // The control itself is never told to play in this script, so any sound in the recording comes
    // from the preview.
    EXPECT_GT(rms, 0.001) << "the preview was silent";
}

// The host's song plays on through its user opening the property page and closing it, with OK and
// then with Cancel, and its Completed comes at its end.
TEST_F(RealPlayback, TheHostsSongPlaysOnAndCompletesThroughThePropertyPage) {
    constexpr int kSongMilliseconds = 4000;
    const QString song = dir.filePath(QStringLiteral("host song.mid"));
    // 4000 / 500 gives eight notes, long enough to outlast both visits to the page, which sleep
    // 600 ms each.
    writeSong(song, kSongMilliseconds / 500);
    const auto lines = runHost(QStringLiteral("create SonarelloLib.Sonarello\n"
                                              "put FileName \"%1\"\n"
                                              "call MidiPlay\n"
                                              "page MidiFilename\n"
                                              "sleep 600\n"
                                              "page-apply\n"
                                              "page-close\n"
                                              "page MidiFilename\n"
                                              "sleep 600\n"
                                              "page-close\n"
                                              "wait Completed 20000\n"
                                              "destroy\n")
                                   .arg(song));
    const QStringList texts = textsOf(lines);
    // One change line only: applying the page with its file name untouched must not set the
    // property again. One Completed only: neither closing may end the play early and report it.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("changed Filename"), QStringLiteral("result MidiPlay = 0"),
                                  QStringLiteral("event Completed")}));
    EXPECT_EQ(exitCode, 0);
    // The comparison above does not stop the test when it fails, so the size is checked again
    // before the lines are indexed.
    ASSERT_EQ(lines.size(), 3U);
    // Completed may come no earlier than 4000 - 93 = 3907 ms on the clock.
    EXPECT_GE(lines[2].second, kSongMilliseconds - kOutputBufferMilliseconds);

    const int heard = audibleMilliseconds(stopRecording());
    std::printf("song %d ms; heard %d ms; Completed %lld ms after MidiPlay returned\n", kSongMilliseconds,
                heard, static_cast<long long>(lines[2].second - lines[1].second));
    // The time of Completed alone would not show a gap in the sound. At least 370 blocks of 10 ms
    // must sound; a song cut off when the page first closes would have sounded for little more
    // than 600 ms.
    EXPECT_GE(heard, kSongMilliseconds - 300) << "the song stopped when the page closed";
}

// Each song that sounds nothing, over the whole song and over a range: Completed when its time has
// passed, no MidiError, and silence in the sink.
TEST_F(RealPlayback, SongsThatSoundNothingPlayTheirSilenceToTheEnd) {
    const QString organOnly = dir.filePath(QStringLiteral("organ-only.sf2"));
    mci::testing::writeFile(organOnly.toStdString(), mci::testing::organOnlyBank());
    for (const mci::testing::SilentSong& song : mci::testing::silentSongs()) {
        SCOPED_TRACE(song.what);
        // The name is passed with its length, so it need not end in a zero byte.
        const QString path = dir.filePath(QString::fromUtf8(song.fileName.data(), song.fileName.size()));
        mci::testing::writeFile(path.toStdString(), song.song);
        // Some songs are silent only because the bank has no sound for them, so they need the
        // organ-only bank; the others play on the default.
        if (song.onOrganOnlyBank) {
            environment.insert(QStringLiteral("SONARELLO_SOUNDFONT"), organOnly);
        }
        // Plays the song twice in one host, first whole and then from 500 to 2000 ms. The bank is
        // asked for at the end, when a play has already chosen it.
        const auto lines = runHost(QStringLiteral("create SonarelloLib.Sonarello\n"
                                                  "put FileName \"%1\"\n"
                                                  "call MidiPlay\n"
                                                  "wait Completed 10000\n"
                                                  "call MidiStop\n"
                                                  "put PlayFrom 500\n"
                                                  "put PlayTo 2000\n"
                                                  "call MidiPlay\n"
                                                  "wait Completed 10000\n"
                                                  "call MidiStop\n"
                                                  "soundfont\n"
                                                  "destroy\n")
                                       .arg(path));
        // Taken out again so that the next song does not inherit the organ-only bank; the last
        // line of each run is checked against the bank that song should have.
        environment.remove(QStringLiteral("SONARELLO_SOUNDFONT"));
        const QStringList texts = textsOf(lines);
        ASSERT_EQ(texts.size(), 10) << texts.join(u'\n').toStdString();
        const QStringList expected{
            QStringLiteral("changed Filename"),    QStringLiteral("result MidiPlay = 0"),
            QStringLiteral("event Completed"),     QStringLiteral("result MidiStop = 0"),
            QStringLiteral("changed From"),        QStringLiteral("changed To"),
            QStringLiteral("result MidiPlay = 0"), QStringLiteral("event Completed"),
            QStringLiteral("result MidiStop = 0")};
        // The first nine lines are the same for every song. The tenth names the bank and is
        // checked on its own.
        EXPECT_EQ(texts.mid(0, 9), expected);
        EXPECT_EQ(texts[9],
                  QStringLiteral("soundfont \"%1\"")
                      .arg(song.onOrganOnlyBank ? organOnly
                                                : QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2")));
        EXPECT_EQ(exitCode, 0);
        // Completed never comes before the music's time has passed (less the ~90 ms the output renders
        // ahead); how late it comes depends on the machine's load, and the offline tests of the
        // service and the control hold it to 10 ms.
        const qint64 whole = lines[2].second - lines[1].second;
        const qint64 range = lines[7].second - lines[6].second;
        EXPECT_GE(static_cast<double>(whole), mci::testing::kSilentSongMilliseconds - 100);
        // The range is 2000 - 500 = 1500 ms long, and 100 ms are allowed for the 93 ms the output
        // renders ahead.
        EXPECT_GE(range, 1500 - 100);
        std::printf("%s: Completed %lld ms after MidiPlay (song %.0f ms), the range 500-2000 after %lld ms\n",
                    std::string(song.what).c_str(), static_cast<long long>(whole),
                    mci::testing::kSilentSongMilliseconds, static_cast<long long>(range));
    }
    // One recording covers both plays of every song, so this is checked once after the loop. The
    // limit is the one the audible tests must exceed.
    const double rms = recordedRms();
    std::printf("recorded RMS %.6f\n", rms);
    EXPECT_LT(rms, 0.001) << "something sounded";
}

// The bank the control plays on: the user's when it reads, else Debian's default; nothing before
// the first play.
TEST_F(RealPlayback, SaysWhichBankTheControlPlaysOn) {
    const QString song = dir.filePath(QStringLiteral("song.mid"));
    writeSong(song);
    const auto [organOnly, broken, debian] = writeBanks();
    // Each pair is the bank asked for and the bank that must be used. A file that does not read
    // and a file that does not exist end the same way, on Debian's bank.
    const std::pair<QString, QString> cases[] = {{QString(), debian},
                                                 {organOnly, organOnly},
                                                 {broken, debian},
                                                 {dir.filePath(QStringLiteral("missing.sf2")), debian}};
    for (const auto& [chosen, used] : cases) {
        SCOPED_TRACE(chosen.toStdString());
        // Inserting replaces the value of the pass before, so each host sees just its own choice.
        environment.insert(QStringLiteral("SONARELLO_SOUNDFONT"), chosen);
        const auto lines = runHost(QStringLiteral("create SonarelloLib.Sonarello\n"
                                                  "soundfont\n"
                                                  "put FileName \"%1\"\n"
                                                  "call MidiPlay\n"
                                                  "soundfont\n"
                                                  "call MidiStop\n"
                                                  "destroy\n")
                                       .arg(song));
        const QStringList texts = textsOf(lines);
        // The same command is run twice: it says none before the play and gives the path after it,
        // so the bank is settled by the first play and not by create.
        EXPECT_EQ(texts, (QStringList{QStringLiteral("soundfont none"), QStringLiteral("changed Filename"),
                                      QStringLiteral("result MidiPlay = 0"),
                                      QStringLiteral("soundfont \"%1\"").arg(used),
                                      QStringLiteral("result MidiStop = 0")}));
        EXPECT_EQ(exitCode, 0);
    }
    environment.remove(QStringLiteral("SONARELLO_SOUNDFONT"));
}

// The process's own bank (soundfont FILE) comes before the user's; a broken one gives way as any does.
TEST_F(RealPlayback, TheProcessesBankComesFirst) {
    const QString song = dir.filePath(QStringLiteral("song.mid"));
    writeSong(song);
    const auto [organOnly, broken, debian] = writeBanks();
    // The user's choice is set to a bank other than the organ-only one. When the organ-only bank
    // is then reported, it can have come only from the soundfont command.
    environment.insert(QStringLiteral("SONARELLO_SOUNDFONT"), debian);
    const std::pair<QString, QString> cases[] = {
        {organOnly, organOnly}, {broken, debian}, {QString(), debian}};
    for (const auto& [chosen, used] : cases) {
        SCOPED_TRACE(chosen.toStdString());
        const auto lines = runHost(QStringLiteral("create SonarelloLib.Sonarello\n"
                                                  "soundfont \"%1\"\n"
                                                  "put FileName \"%2\"\n"
                                                  "call MidiPlay\n"
                                                  "soundfont\n"
                                                  "call MidiStop\n")
                                       .arg(chosen, song));
        const QStringList texts = textsOf(lines);
        // The command with a file prints nothing; the one soundfont line comes from the later
        // command without one. A broken file is therefore not reported when it is named, and shows
        // only in the bank that is used.
        EXPECT_EQ(texts,
                  (QStringList{QStringLiteral("changed Filename"), QStringLiteral("result MidiPlay = 0"),
                               QStringLiteral("soundfont \"%1\"").arg(used),
                               QStringLiteral("result MidiStop = 0")}));
    }
    environment.remove(QStringLiteral("SONARELLO_SOUNDFONT"));
}

// A plain test outside the fixture, since the help needs no sound server; it runs where pulseaudio
// is not installed too.
TEST(HostHelp, ListsThePageCommands) {
    QProcess host;
    host.start(QCoreApplication::applicationDirPath() + QLatin1String("/sonarello-host"),
               {QStringLiteral("--help")});
    ASSERT_TRUE(host.waitForFinished(30000));
    const QString help = QString::fromUtf8(host.readAllStandardOutput());
    EXPECT_EQ(host.exitCode(), 0);
    // Looks for the start of each entry, with its placeholder where it has one, so the
    // descriptions can be reworded freely. Renaming a command or its placeholder breaks the test.
    for (const char* command : {"page NAME", "page-set CONTROL", "page-click CONTROL", "page-get CONTROL",
                                "page-apply", "page-close"}) {
        EXPECT_TRUE(help.contains(QString::fromLatin1(command))) << command;
    }
}

}  // namespace
