// sonarello-play run as a script runs it (stdout a pipe), with the built component and the real
// MIDI service, on generated songs.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>

#include "midi_writer.h"

namespace {

// The exit code stays -1 when the program did not finish by itself, which matches no code the
// tests expect.
struct Ran {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built program to its end and collects both output streams; the calling test waits
// meanwhile.
Ran runPlay(const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets Qt start on a machine without a display; the rest of the environment is passed on as it
    // is.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(SONARELLO_PLAY_PROGRAM), args);
    // False after a minute without an end, and also when the program could not be started. The
    // second wait lets the killed process go before the QProcess is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Four quarter notes at 120 beats per minute: 2000 ms.
void writeSong(const QString& path) {
    mci::testing::TrackWriter track;
    // The tempo is in microseconds per quarter note and the file has 96 ticks to the quarter, so
    // each note lasts 96 ticks or 500 ms, and four make 2000 ms. The expected lengths and error
    // texts in the tests below depend on this.
    track.tempo(0, 500000).program(0, 0, 0);
    for (const std::uint8_t key : {std::uint8_t{60}, std::uint8_t{64}, std::uint8_t{67}, std::uint8_t{72}}) {
        track.noteOn(0, 0, key, 110).noteOff(96, 0, key);
    }
    track.endOfTrack();
    mci::testing::writeFile(path.toStdString(), mci::testing::midiFile(96, {track}));
}

// Reads a little-endian number of up to 4 bytes, going from the highest byte down: 2C 01 gives 1,
// then 1 * 256 + 44 = 300. The caller makes sure the bytes are there.
std::uint32_t little(const QByteArray& bytes, int at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        // Without the cast a byte of 0x80 or more could extend its sign over the higher bits.
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

// Each test gets its own temporary directory, deleted with its files when the test ends.
class PlayProgram : public ::testing::Test {
  protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(PlayProgram, RendersTheSongToAWaveFileOfItsLength) {
    writeSong(path("song.mid"));
    // Expected lengths follow from the 2000 ms song: 200 percent tempo halves it, and 500 to 1500
    // leaves 1000 ms.
    const struct {
        QStringList extra;
        int milliseconds;
    } cases[] = {
        {{}, 2000},
        {{QStringLiteral("--tempo"), QStringLiteral("200")}, 1000},
        {{QStringLiteral("--from"), QStringLiteral("500"), QStringLiteral("--to"), QStringLiteral("1500")},
         1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.join(u' ').toStdString());
        // Otherwise a run that wrote nothing could pass on the file of the case before.
        QFile::remove(path("out.wav"));
        const Ran ran =
            runPlay(QStringList{path("song.mid"), QStringLiteral("--render"), path("out.wav")} + c.extra);
        ASSERT_EQ(ran.exitCode, 0) << ran.err.toStdString();
        EXPECT_TRUE(ran.out.contains(QStringLiteral("rendered "))) << ran.out.toStdString();
        QFile wav(path("out.wav"));
        ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
        const QByteArray bytes = wav.readAll();
        // The fixed offsets read below reach up to byte 36, so a shorter file has to stop the test
        // here.
        ASSERT_GE(bytes.size(), 44);
        EXPECT_EQ(bytes.left(4), QByteArray("RIFF"));
        EXPECT_EQ(bytes.mid(8, 8), QByteArray("WAVEfmt "));
        // The RIFF size does not count the tag and the size field themselves, 8 bytes together.
        EXPECT_EQ(little(bytes, 4, 4), static_cast<std::uint32_t>(bytes.size() - 8));
        const std::uint32_t channels = little(bytes, 22, 2);
        const std::uint32_t rate = little(bytes, 24, 4);
        const std::uint32_t bits = little(bytes, 34, 2);
        // The length calculation below divides by this product.
        ASSERT_GT(channels * rate * bits, 0U);
        // Searched for, as other chunks may stand between the format and the samples. The size
        // follows the 4-byte tag and the samples follow the size; the check after it also requires
        // that nothing comes after them.
        const qsizetype data = bytes.indexOf("data");
        ASSERT_GE(data, 0);
        const std::uint32_t dataBytes = little(bytes, static_cast<int>(data) + 4, 4);
        EXPECT_EQ(dataBytes, static_cast<std::uint32_t>(bytes.size() - data - 8));
        // The divisor is bytes per second: stereo at 44100 Hz and 16 bits would make 176400, so
        // 352800 bytes would be 2000 ms.
        const double milliseconds = 1000.0 * dataBytes / (channels * rate * bits / 8);
        // The song's notes, and at most a release's tail after them.
        EXPECT_GE(milliseconds, c.milliseconds);
        EXPECT_LE(milliseconds, c.milliseconds + 3000);
    }
}

TEST_F(PlayProgram, ABadFileOrValueEndsWithItsReasonAndExitCode) {
    // Named like a song but holding plain text, so it opens and is refused for its content.
    QFile text(path("notes.mid"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a MIDI file at all");
    text.close();
    writeSong(path("song.mid"));
    // A file that fails ends with 1, a refused value or command line with 2. The `%1` in a message
    // stands for the case's first argument, the file's path.
    const struct {
        QStringList args;
        int exitCode;
        const char* err;
    } cases[] = {
        {{path("none.mid")}, 1, "sonarello-play: %1: No such file or directory"},
        {{path("notes.mid"), QStringLiteral("--render"), path("out.wav")},
         1,
         "sonarello-play: %1: the music service refused it"},
        {{path("song.mid"), QStringLiteral("--tempo"), QStringLiteral("1000")},
         2,
         "sonarello-play: Tempo must be 25 to 400 (percent), got 1000"},
        {{path("song.mid"), QStringLiteral("--loops"), QStringLiteral("0"), QStringLiteral("--render"),
          path("out.wav")},
         2,
         "sonarello-play: --loops 0 plays without end, so it cannot --render\nusage: sonarello-play FILE"},
        {{path("song.mid"), QStringLiteral("--from"), QStringLiteral("99999")},
         2,
         "sonarello-play: --from 99999 is outside %1, which is 2000 ms (0:02) long"},
        {{path("song.mid"), QStringLiteral("--from"), QStringLiteral("-1")},
         2,
         "sonarello-play: --from -1 is outside %1, which is 2000 ms (0:02) long"},
        {{path("song.mid"), QStringLiteral("--from"), QStringLiteral("500"), QStringLiteral("--to"),
          QStringLiteral("2001")},
         2,
         "sonarello-play: --to 2001 is outside %1, which is 2000 ms (0:02) long"},
        {{path("song.mid"), QStringLiteral("--from"), QStringLiteral("1500"), QStringLiteral("--to"),
          QStringLiteral("1000")},
         2,
         "sonarello-play: --to 1000 must come after --from 1500"},
        {{path("song.mid"), QStringLiteral("--fast")},
         2,
         "sonarello-play: unknown option --fast\nusage: sonarello-play FILE"},
        {{}, 2, "sonarello-play: no MIDI file named"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Ran ran = runPlay(c.args);
        EXPECT_EQ(ran.exitCode, c.exitCode) << ran.err.toStdString();
        QString expected = QString::fromUtf8(c.err);
        // value(0) gives an empty string for the case without arguments, where indexing would be
        // out of range.
        expected.replace(QLatin1String("%1"), c.args.value(0));
        // Qt may say something of its own first (XDG_RUNTIME_DIR not set).
        EXPECT_TRUE(ran.err.contains(expected)) << ran.err.toStdString();
        // No case may leave an output file, not even those that ask to render; as none succeeds,
        // nothing has to be removed between them.
        EXPECT_FALSE(QFile::exists(path("out.wav")));
        EXPECT_FALSE(ran.out.contains(QStringLiteral("playing"))) << "refused before anything plays";
    }
}

}  // namespace
