// The playback controls of 3.2 against the recording service: the commands each sends, who may
// use them, the values kept for the next play, and the Text event.
#include <functional>

#include "engine_fixture.h"
#include "mci_service.h"
#include "offline_song.h"

namespace sonarello::testing {
namespace {

using SentTexts = std::vector<std::string>;
using Control = std::function<PlaybackResult(Sonarello&)>;

class PlaybackTest : public EngineTest {
  protected:
    // The double keeps its records and prepared results in static members, which outlive a test,
    // so each one is put back to its default here. useSteps then routes length and rendering to
    // the double, so no song file is read or written.
    void SetUp() override {
        EngineTest::SetUp();
        OfflineSongDouble::measured.clear();
        OfflineSongDouble::rendered.clear();
        OfflineSongDouble::length = {};
        OfflineSongDouble::renderResult = mci::Error::None;
        offlineSong::useSteps(&OfflineSongDouble::readLength, &OfflineSongDouble::render);
    }

    // An instance playing kLong, the log cleared.
    std::unique_ptr<Sonarello> playing() {
        // Putting the file name and playing both log commands, so the log is cleared last and the
        // caller sees only what its own control sends. The caller owns the instance and must keep
        // it alive for as long as the song should stay its own.
        auto midi = makeInstance();
        midi->putFileName(QString::fromStdString(kLong));
        midi->MidiPlay();
        log.clear();
        return midi;
    }
};

// One row per control. The call is stored as a function of the instance, because every row runs
// against a new one that is already playing.
struct SentCommand {
    const char* name;
    Control control;
    std::string command;  // with the short name in place of NAME
};

TEST_F(PlaybackTest, EachControlSendsItsCommandForTheOwnSong) {
    const std::vector<SentCommand> rows{
        {"Pause", [](Sonarello& m) { return m.Pause(); }, "pause NAME"},
        {"Resume", [](Sonarello& m) { return m.Resume(); }, "resume NAME"},
        {"Seek", [](Sonarello& m) { return m.Seek(1500); }, "seek NAME to 1500"},
        {"SetVolume", [](Sonarello& m) { return m.SetVolume(40, 2000); },
         "setaudio NAME volume to 40 over 2000"},
        {"Tempo", [](Sonarello& m) { return m.putTempo(150); }, "set NAME tempo to 150"},
    };
    for (const SentCommand& row : rows) {
        SCOPED_TRACE(row.name);
        auto midi = playing();
        const PlaybackResult result = row.control(*midi);
        EXPECT_TRUE(result.ok()) << result.message.toStdString();
        std::string command = row.command;
        // Swaps the four letters of NAME for the short name, so "seek NAME to 1500" becomes the
        // text really sent. A row without NAME would make replace throw, as find would return
        // npos.
        command.replace(command.find("NAME"), 4, kShort);
        EXPECT_EQ(log, (std::vector<Entry>{{command, nullptr}}));
        // Ends this row's song so that the next row's instance starts with a free device.
        midi->MidiStop();
    }
}

TEST_F(PlaybackTest, AnotherInstancesSongRefusesEveryControlAndKeepsNothing) {
    auto owner = playing();
    auto other = makeInstance();
    const std::vector<std::pair<const char*, Control>> rows{
        {"Pause", [](Sonarello& m) { return m.Pause(); }},
        {"Resume", [](Sonarello& m) { return m.Resume(); }},
        {"Seek", [](Sonarello& m) { return m.Seek(10); }},
        {"Position", [](Sonarello& m) { return m.Position(); }},
        {"SetVolume", [](Sonarello& m) { return m.SetVolume(20, 0); }},
        {"Tempo", [](Sonarello& m) { return m.putTempo(50); }},
    };
    for (const auto& [name, control] : rows) {
        SCOPED_TRACE(name);
        const PlaybackResult result = control(*other);
        EXPECT_EQ(result.code, SONARELLO_E_FAILED);
        EXPECT_TRUE(result.message.contains(QStringLiteral("another instance plays")))
            << result.message.toStdString();
    }
    EXPECT_TRUE(log.empty());
    // SetVolume(20) and putTempo(50) were refused above, so the defaults must remain; a refused
    // value may not be saved for the next play either.
    EXPECT_EQ(other->Volume(), 100);
    EXPECT_EQ(other->Tempo(), 100);
    EXPECT_EQ(modMidi::SongOwner(), owner.get());
}

TEST_F(PlaybackTest, WithNothingPlayingMovesFailPositionIsZeroAndSettingsAreKept) {
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    log.clear();
    // Seek(0) is within range, so its failure can only come from there being no song, and the code
    // is the general failure and not the invalid argument one.
    for (const PlaybackResult& result : {midi->Pause(), midi->Resume(), midi->Seek(0)}) {
        EXPECT_EQ(result.code, SONARELLO_E_FAILED);
        EXPECT_TRUE(result.message.contains(QStringLiteral("nothing of this instance plays")));
    }
    const PlaybackResult position = midi->Position();
    EXPECT_TRUE(position.ok());
    // The fallback of -1 tells a real 0 from a value that is absent or not a number.
    EXPECT_EQ(position.value.toInt32(-1), 0);
    EXPECT_TRUE(midi->SetVolume(30, 500).ok());
    EXPECT_TRUE(midi->putTempo(200).ok());
    EXPECT_TRUE(midi->putLoops(3).ok());
    EXPECT_TRUE(log.empty());
    // Sent once MidiPlay has opened the file; the fade is not replayed.
    midi->MidiPlay();
    // Volume and tempo go out between open and play, so the song starts with them. The fade of 500
    // given earlier becomes 0, and the loop count has no command of its own: it travels inside
    // play.
    EXPECT_EQ(texts(),
              (SentTexts{"close " + kLong, "open " + kShort + " type sequencer",
                         "setaudio " + kShort + " volume to 30 over 0", "set " + kShort + " tempo to 200",
                         "play " + kShort + " from 0 loops 3 notify"}));
}

TEST_F(PlaybackTest, LoopsGoInTheRangedPlayAndARepeatReplayKeepsThem) {
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->putPlayFrom(1000);
    midi->putPlayTo(9000);
    midi->putRepeat(true);
    // A loop count of 0 is a real setting and appears as "loops 0". Only the default of -1 leaves
    // the words out of the play command.
    ASSERT_TRUE(midi->putLoops(0).ok());
    midi->MidiPlay();
    log.clear();
    // Reports the end of the song. With Repeat on, the song is played again on the device that is
    // still open, with no close or open, and with the same range and loops; Completed is raised
    // after that.
    notify(*midi, mci::kNotifySuccessful);
    EXPECT_EQ(texts(),
              (SentTexts{"play " + kShort + " from 1000 to 9000 loops 0 notify", "event Completed"}));
}

TEST_F(PlaybackTest, ARefusedControlAfterOpenRaisesMidiErrorAndDoesNotPlay) {
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    ASSERT_TRUE(midi->putTempo(50).ok());
    // The tempo was accepted while nothing played, so the refusal first shows when MidiPlay sends
    // the stored value. The error becomes an event and the play command is never reached.
    service.results = {{"set", 301}};
    log.clear();
    midi->MidiPlay();
    EXPECT_EQ(texts(), (SentTexts{"close " + kLong, "open " + kShort + " type sequencer",
                                  "set " + kShort + " tempo to 50", "event MidiError 301"}));
}

struct OutOfRange {
    const char* name;
    Control control;
    // Text that the error message must contain, so the caller can learn the permitted values from
    // it.
    const char* range;
};

TEST_F(PlaybackTest, ValuesOutOfRangeAreInvalidArgumentsNamingTheRange) {
    auto midi = playing();
    // Most rows sit one step outside a limit: 101 and -1 for a volume of 0 to 100, 24 and 401 for
    // a tempo of 25 to 400, -2 for loops that start at -1.
    const std::vector<OutOfRange> rows{
        {"volume over", [](Sonarello& m) { return m.SetVolume(101, 0); }, "0 to 100"},
        {"volume under", [](Sonarello& m) { return m.SetVolume(-1, 0); }, "0 to 100"},
        {"fade", [](Sonarello& m) { return m.SetVolume(50, -1); }, "0 or more"},
        {"tempo under", [](Sonarello& m) { return m.putTempo(24); }, "25 to 400"},
        {"tempo over", [](Sonarello& m) { return m.putTempo(401); }, "25 to 400"},
        {"loops", [](Sonarello& m) { return m.putLoops(-2); }, "-1 (no loop points)"},
        {"seek", [](Sonarello& m) { return m.Seek(-1); }, "0 or more"},
    };
    for (const OutOfRange& row : rows) {
        SCOPED_TRACE(row.name);
        const PlaybackResult result = row.control(*midi);
        EXPECT_EQ(result.code, SONARELLO_E_INVALID_ARGUMENT);
        EXPECT_TRUE(result.message.contains(QLatin1String(row.range))) << result.message.toStdString();
    }
    // The instance owns a playing song, so a valid value would have been sent. An empty log shows
    // that the range is checked before anything goes to the service.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(midi->Volume(), 100);
    EXPECT_EQ(midi->Tempo(), 100);
    EXPECT_EQ(midi->Loops(), -1);
    // The edges are in range.
    for (const PlaybackResult& edge : {midi->SetVolume(0, 0), midi->SetVolume(100, 0), midi->putTempo(25),
                                       midi->putTempo(400), midi->putLoops(-1), midi->Seek(0)}) {
        EXPECT_TRUE(edge.ok()) << edge.message.toStdString();
    }
}

TEST_F(PlaybackTest, PositionReadsTheServicesAnswer) {
    auto midi = playing();
    service.answers = {{"position", "12345"}};
    const PlaybackResult position = midi->Position();
    ASSERT_TRUE(position.ok());
    EXPECT_EQ(position.value.toInt32(), 12345);
    EXPECT_EQ(texts(), (SentTexts{"status " + kShort + " position"}));
    // An answer with trailing characters is refused as a whole; it is not read as 12.
    service.answers = {{"position", "12x"}};
    EXPECT_EQ(midi->Position().code, SONARELLO_E_FAILED);
    // Now the command itself is refused, and the message must carry the service's error number and
    // its text.
    service.results = {{"status", 323}};
    const PlaybackResult refused = midi->Position();
    EXPECT_EQ(refused.code, SONARELLO_E_FAILED);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("error 323: The device failed with error 323.")));
}

TEST_F(PlaybackTest, AServiceRefusalFailsAndKeepsTheOldValue) {
    auto midi = playing();
    // Results are keyed by the command word, so both setaudio and pause are refused from here on.
    service.results = {{"setaudio", 323}, {"pause", 323}};
    EXPECT_EQ(midi->SetVolume(10, 0).code, SONARELLO_E_FAILED);
    // The volume is stored only once the service has accepted it: 10 was refused, so 100 is still
    // reported.
    EXPECT_EQ(midi->Volume(), 100);
    EXPECT_EQ(midi->Pause().code, SONARELLO_E_FAILED);
}

TEST_F(PlaybackTest, LengthReadsFileNamesSongWithoutTheDevice) {
    auto midi = makeInstance();
    EXPECT_EQ(midi->Length().code, SONARELLO_E_FAILED);  // no FileName
    midi->putFileName(QString::fromStdString(kLong));
    // Clears the close logged by the file name put, so the later check proves that Length itself
    // sends nothing to the device.
    log.clear();
    OfflineSongDouble::length = {mci::Error::None, 61500};
    const PlaybackResult length = midi->Length();
    ASSERT_TRUE(length.ok());
    EXPECT_EQ(length.value.toInt32(), 61500);
    // The measuring step receives the full file name, not the short name used in device commands.
    EXPECT_EQ(OfflineSongDouble::measured, SentTexts{kLong});
    EXPECT_TRUE(log.empty());
    OfflineSongDouble::length = {mci::Error::NotMidiFile, 0};
    const PlaybackResult refused = midi->Length();
    EXPECT_EQ(refused.code, SONARELLO_E_FAILED);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("error 345")));
}

TEST_F(PlaybackTest, RenderTakesRangeTempoVolumeAndLoops) {
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    // Rendered before any setting is touched, to capture the defaults: from 0, no end and no loop
    // points. Nothing needs to be playing.
    ASSERT_TRUE(midi->Render(QStringLiteral("/tmp/whole.wav")).ok());
    midi->putPlayFrom(500);
    midi->putPlayTo(4000);
    ASSERT_TRUE(midi->putTempo(200).ok() && midi->SetVolume(60, 0).ok() && midi->putLoops(2).ok());
    ASSERT_TRUE(midi->Render(QStringLiteral("/tmp/part.wav")).ok());
    // Stops the test unless both renders were recorded, since the lines below index into the list.
    ASSERT_EQ(OfflineSongDouble::rendered.size(), 2U);
    const mci::RenderRequest& whole = OfflineSongDouble::rendered[0];
    EXPECT_EQ(whole.midiPath, kLong);
    EXPECT_EQ(whole.from, 0);
    EXPECT_FALSE(whole.to.has_value());
    EXPECT_EQ(whole.loops, -1);
    EXPECT_EQ(whole.wavPath, "/tmp/whole.wav");
    const mci::RenderRequest& part = OfflineSongDouble::rendered[1];
    EXPECT_EQ(part.from, 500);
    EXPECT_EQ(part.to, std::optional<std::int32_t>(4000));
    EXPECT_EQ(part.tempoPercent, 200);
    EXPECT_EQ(part.volumePercent, 60);
    EXPECT_EQ(part.loops, 2);
    EXPECT_EQ(part.wavPath, "/tmp/part.wav");
}

TEST_F(PlaybackTest, RenderRefusesEndlessLoopsNoPathAndAnEngineError) {
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    EXPECT_EQ(midi->Render(QString()).code, SONARELLO_E_INVALID_ARGUMENT);
    // Zero loops is accepted as a setting because a song may play on without end, but a WAV file
    // must end, so Render refuses it.
    ASSERT_TRUE(midi->putLoops(0).ok());
    const PlaybackResult endless = midi->Render(QStringLiteral("/tmp/x.wav"));
    EXPECT_EQ(endless.code, SONARELLO_E_INVALID_ARGUMENT);
    EXPECT_TRUE(endless.message.contains(QStringLiteral("finite")));
    // Neither the missing path nor the endless loop may get as far as the render step.
    EXPECT_TRUE(OfflineSongDouble::rendered.empty());
    ASSERT_TRUE(midi->putLoops(1).ok());
    // With a finite count the request does reach the render step, so its error now comes back as a
    // general failure and not as an invalid argument.
    OfflineSongDouble::renderResult = mci::Error::FileNotFound;
    EXPECT_EQ(midi->Render(QStringLiteral("/tmp/x.wav")).code, SONARELLO_E_FAILED);
}

TEST_F(PlaybackTest, TextIsRaisedOnlyWhenTextEventsIsOn) {
    auto midi = playing();
    const auto post = [&](mci::TextEvent::Kind kind, const char* text, std::int32_t ms) {
        // The event must be allocated with new because the queue takes ownership and deletes it.
        // sendPostedEvents then delivers it at once, so the log can be checked right after the
        // call.
        QCoreApplication::postEvent(midi.get(), new mci::TextEvent(kind, text, ms));
        QCoreApplication::sendPostedEvents();
    };
    post(mci::TextEvent::Kind::Lyric, "la", 100);
    // A text that arrives while the property is off is dropped, not kept: after it is turned on,
    // the log holds one "la" and not two.
    EXPECT_TRUE(log.empty());
    midi->putTextEvents(true);
    post(mci::TextEvent::Kind::Lyric, "la", 100);
    post(mci::TextEvent::Kind::Marker, "Verse", 2000);
    post(mci::TextEvent::Kind::Text, "(c)", 2500);
    // The first number is the kind as the host sees it: 1 for a lyric, 2 for a marker, 3 for other
    // text. The last is the time passed in.
    EXPECT_EQ(texts(),
              (SentTexts{"event Text 1 la 100", "event Text 2 Verse 2000", "event Text 3 (c) 2500"}));
}

TEST_F(PlaybackTest, ByDispidArgumentsConvertAndBadCallsGiveTheLateBindingCodes) {
    auto midi = playing();
    // The string "55" is converted to the number 55. A property put carries one value, so the fade
    // that SetVolume takes as its second argument is sent as 0.
    components::Arguments text{QStringLiteral("55")};
    EXPECT_TRUE(midi->invokePlayback(dispid::kVolume, components::MemberKind::PropertyPut, text).ok());
    EXPECT_EQ(texts(), (SentTexts{"setaudio " + kShort + " volume to 55 over 0"}));
    components::Arguments none;
    EXPECT_EQ(
        midi->invokePlayback(dispid::kVolume, components::MemberKind::PropertyGet, none).value.toInt32(), 55);
    components::Arguments on{true};
    ASSERT_TRUE(midi->invokePlayback(dispid::kTextEvents, components::MemberKind::PropertyPut, on).ok());
    EXPECT_TRUE(midi->TextEvents());
    components::Arguments word{QStringLiteral("fast")};
    // A word that is no number gives a type mismatch, which is distinct from a number outside the
    // range.
    EXPECT_EQ(midi->invokePlayback(dispid::kTempo, components::MemberKind::PropertyPut, word).code,
              SONARELLO_E_TYPE_MISMATCH);
    EXPECT_EQ(midi->invokePlayback(dispid::kSeek, components::MemberKind::Method, none).code,
              SONARELLO_E_ARGUMENT_COUNT);
    EXPECT_EQ(midi->invokePlayback(dispid::kPause, components::MemberKind::PropertyGet, none).code,
              SONARELLO_E_WRONG_KIND);
    // FileName is a member of the control, but not one that this playback entry handles, so it
    // counts as unknown here.
    EXPECT_EQ(midi->invokePlayback(dispid::kFileName, components::MemberKind::PropertyGet, none).code,
              SONARELLO_E_UNKNOWN_MEMBER);
    // Position can only be read. The argument would convert well, so the refusal comes from the
    // kind of call alone.
    EXPECT_EQ(midi->invokePlayback(dispid::kPosition, components::MemberKind::PropertyPut, text).code,
              SONARELLO_E_WRONG_KIND);
}

}  // namespace
}  // namespace sonarello::testing
