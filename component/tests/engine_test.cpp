/*
 * Checks which device commands, events and engine state follow from plays, stops, completions and
 * failures of the control. A typical test makes an instance, names a file, clears the log to drop
 * the commands of the setup, acts, and compares the log in order. Two parameterized suites cover
 * the play ranges and what a second instance does during the first one's song. Failures are
 * produced by giving the recording service a result for a command word such as "open" or "play".
 */
#include <QApplication>

#include "engine_fixture.h"

namespace sonarello::testing {
namespace {

using Texts = std::vector<std::string>;

// An empty name is the first thing MidiPlay checks, so it returns before it touches the engine
// state or sends the close.
TEST_F(EngineTest, EmptyFileNameSendsNothingRaisesNothing) {
    auto midi = makeInstance();
    EXPECT_EQ(midi->MidiPlay(), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(modMidi::state().MidiPlaying);
}

// One PlayFrom and PlayTo pair with the end of the play command it must produce.
struct Range {
    std::int32_t from, to;
    std::string play;  // after "play " and the short name
};

class EngineRangeTest : public EngineTest, public ::testing::WithParamInterface<Range> {};

TEST_P(EngineRangeTest, CommandTexts) {
    const Range& c = GetParam();
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->putPlayFrom(c.from);
    midi->putPlayTo(c.to);
    // Drops the close that putFileName sent through its own stop.
    log.clear();
    EXPECT_EQ(midi->MidiPlay(), 0);
    // The close comes from the stop inside MidiPlay, under the name just copied: nothing is open under
    // it.
    EXPECT_EQ(log, (std::vector<Entry>{{"close " + kLong, midi.get()},
                                       {"open " + kShort + " type sequencer", nullptr},
                                       {"play " + kShort + c.play, midi.get()}}));
    EXPECT_TRUE(modMidi::state().MidiPlaying);
    // MidiPlay stored the long name; the open replaced it with the short one, which is why later
    // closes carry the short name.
    EXPECT_EQ(modMidi::state().MidiFile, kShort);
}

// With both at 0 the "to" part is left out; one value other than 0 brings both in. An end before
// the start and a negative start go to the device unchanged, since the control does not check
// them.
INSTANTIATE_TEST_SUITE_P(Ranges, EngineRangeTest,
                         ::testing::Values(Range{0, 0, " from 0 notify"},
                                           Range{0, 5000, " from 0 to 5000 notify"},
                                           Range{1000, 0, " from 1000 to 0 notify"},
                                           Range{-5, 10, " from -5 to 10 notify"}));

TEST_F(EngineTest, RepeatReplaysWithoutOpenThenRaisesCompleted) {
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->putRepeat(true);
    midi->MidiPlay();
    log.clear();
    // Two completions show that repeating goes on and is not spent after the first. Each one
    // replays before it raises Completed, and no open or close comes between.
    notify(*midi, mci::kNotifySuccessful);
    notify(*midi, mci::kNotifySuccessful);
    const std::string play = "play " + kShort + " from 0 notify";
    EXPECT_EQ(texts(), (Texts{play, "event Completed", play, "event Completed"}));
    EXPECT_TRUE(modMidi::state().MidiPlaying);
}

TEST_F(EngineTest, WithoutRepeatCompletionClosesThenRaisesCompleted) {
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->MidiPlay();
    log.clear();
    notify(*midi, mci::kNotifySuccessful);
    // The close comes before the event, so a handler of Completed finds the song already closed.
    EXPECT_EQ(texts(), (Texts{"close " + kShort, "event Completed"}));
    EXPECT_FALSE(modMidi::state().MidiPlaying);  // Finished: the next MidiPlay may start again
    EXPECT_EQ(components::windowProc(*midi),
              &modMidi::MidiWndProc);  // the hook stays until the next stop or play
    log.clear();
    midi->MidiPlay();
    // The first close has the long name again, because MidiPlay copies FileName afresh before its
    // stop.
    EXPECT_EQ(texts(), (Texts{"close " + kLong, "open " + kShort + " type sequencer",
                              "play " + kShort + " from 0 notify"}));
}

TEST_F(EngineTest, RepeatChangedDuringPlaybackTakesEffectAtTheNextCompletion) {
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->putRepeat(true);
    midi->MidiPlay();
    // Must reach the engine's own copy during the song; if it changed just the field, the
    // completion below would log another play instead of the close.
    midi->putRepeat(false);
    log.clear();
    notify(*midi, mci::kNotifySuccessful);
    EXPECT_EQ(texts(), (Texts{"close " + kShort, "event Completed"}));
}

TEST_F(EngineTest, PlayErrorOnTheRepeatPathIsReportedThenCompletedIsRaised) {
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->putRepeat(true);
    midi->MidiPlay();
    // Set after the first play has succeeded, so just the replay fails.
    service.results["play"] = 282;
    log.clear();
    notify(*midi, mci::kNotifySuccessful);
    // The failed replay does not hold Completed back: the error is raised first, then the
    // completion.
    EXPECT_EQ(texts(),
              (Texts{"play " + kShort + " from 0 notify", "event MidiError 282", "event Completed"}));
    EXPECT_TRUE(modMidi::state().MidiPlaying);  // Failed start: MidiPlay does nothing until MidiStop
    log.clear();
    midi->MidiPlay();
    EXPECT_TRUE(log.empty());
}

TEST_F(EngineTest, OtherOutcomesStartNothingCloseNothingRaiseNothing) {
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->putRepeat(true);
    midi->MidiPlay();
    log.clear();
    // Repeat is on, so a wrong reaction to one of these outcomes would show up as a play in the
    // log.
    for (const std::uint32_t outcome : {mci::kNotifySuperseded, mci::kNotifyAborted, mci::kNotifyFailure}) {
        notify(*midi, outcome);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(modMidi::state().MidiPlaying);
}

TEST_F(EngineTest, MissingFileOpensAnEmptyNameAndReportsTheError) {
    service.results["open"] = 275;
    auto midi = makeInstance();
    midi->putFileName(QStringLiteral("/no/such/file.mid"));
    log.clear();
    midi->MidiPlay();
    // No short name is known for this file, so the open has nothing between its two spaces. After
    // the failed open no play is sent.
    EXPECT_EQ(texts(), (Texts{"close /no/such/file.mid", "open  type sequencer", "event MidiError 275"}));
    EXPECT_TRUE(modMidi::state().MidiPlaying);  // Failed start
}

TEST_F(EngineTest, ShortFormLongerThanTheBufferCannotBePlayed) {
    // 80 characters are more than the buffer for the short name takes.
    shortNames()["/deep.mid"] = std::string(80, 'x');
    service.results["open"] = 263;
    auto midi = makeInstance();
    midi->putFileName(QStringLiteral("/deep.mid"));
    log.clear();
    midi->MidiPlay();
    ASSERT_EQ(log.size(), 3U);
    // Instead of a shortened name, the command carries 67 NUL characters, and the device refuses
    // it.
    EXPECT_EQ(log[1].text, "open " + std::string(67, '\0') + " type sequencer");
    EXPECT_EQ(log[2].text, "event MidiError 263");
}

TEST_F(EngineTest, ErrorMessageIsAlways255CharactersTextThenNuls) {
    // As a signed 16-bit number 0xFFFF is -1, which the event reports; widened to 32 bits and read
    // as unsigned it is 4294967295, which the message shows.
    service.results["play"] = 0xFFFF;  // widened as a signed 16-bit number
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->MidiPlay();
    ASSERT_EQ(texts().back(), "event MidiError -1");
    const QString text = QStringLiteral("The device failed with error 4294967295.");
    ASSERT_EQ(lastErrorMsg.size(), 255);
    EXPECT_EQ(lastErrorMsg.left(text.size()), text);
    // The text has 40 characters, so 215 NULs must follow to make 255.
    EXPECT_EQ(lastErrorMsg.mid(text.size()), QString(255 - text.size(), QChar(0)));
}

TEST_F(EngineTest, AfterAFailedOpenPlayWaitsForStop) {
    service.results["open"] = 275;
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->MidiPlay();
    log.clear();
    // The failed open left MidiPlaying set, so this call returns at the first check.
    midi->MidiPlay();
    EXPECT_TRUE(log.empty());
    // Clears MidiPlaying, which is what lets the next MidiPlay through.
    midi->MidiStop();
    service.results.clear();
    log.clear();
    midi->MidiPlay();
    EXPECT_EQ(texts(), (Texts{"close " + kLong, "open " + kShort + " type sequencer",
                              "play " + kShort + " from 0 notify"}));
}

TEST_F(EngineTest, StopWhenNothingPlaysSendsCloseOfTheRecordedName) {
    auto midi = makeInstance();
    EXPECT_EQ(midi->MidiStop(), 0);
    midi->putFileName(QStringLiteral("a.mid"));  // its own stop closes the old (empty) name
    EXPECT_EQ(midi->MidiStop(), 0);
    // The first stop closes the empty name of a fresh state, the stop inside putFileName closes it
    // again, and the last one closes the name recorded by then.
    EXPECT_EQ(texts(), (Texts{"close ", "close ", "close a.mid"}));
    EXPECT_FALSE(modMidi::state().MidiPlaying);
}

// What a second instance does while the first one's song plays.
struct SecondInstanceAction {
    // Becomes part of the test's name, so it may hold just letters, digits and underscores.
    const char* name;
    // Takes the owning pointer by reference, so that an action can destroy the instance. A plain
    // function pointer is enough because the lambdas capture nothing.
    void (*act)(std::unique_ptr<Sonarello>& second);
};

class EngineSecondInstanceTest : public EngineTest,
                                 public ::testing::WithParamInterface<SecondInstanceAction> {};

// The song stays with the instance that started it: nothing another instance does stops it, changes
// it or takes its Completed, and the first one's own stop still ends it.
TEST_P(EngineSecondInstanceTest, LeavesTheFirstInstancesSongAndItsCompletedAlone) {
    auto first = makeInstance();
    auto second = makeInstance();
    // Counted on the first instance by a connection of its own, since the log does not tell which
    // instance raised an event.
    int firstCompleted = 0;
    QObject::connect(first.get(), &components::Control::eventRaised,
                     [&firstCompleted](components::DispId id, components::Arguments&) {
                         firstCompleted += id == eventid::kCompleted ? 1 : 0;
                     });
    first->putFileName(QString::fromStdString(kLong));
    first->putRepeat(true);
    // Comes before the play, while nothing is playing, so its close and its change of the recorded
    // name belong to the setup and are cleared with it.
    second->putFileName(QStringLiteral("/other.mid"));
    first->MidiPlay();
    log.clear();

    GetParam().act(second);
    EXPECT_EQ(texts(), Texts{});
    EXPECT_TRUE(modMidi::state().MidiPlaying);
    EXPECT_EQ(components::windowProc(*first), &modMidi::MidiWndProc);

    notify(*first, mci::kNotifySuccessful);
    EXPECT_EQ(texts(), (Texts{"play " + kShort + " from 0 notify", "event Completed"}));
    EXPECT_EQ(firstCompleted, 1);
    log.clear();
    first->MidiStop();
    // The close under the first song's short name shows that the action did not replace the name
    // in the engine state.
    EXPECT_EQ(texts(), (Texts{"close " + kShort}));
    EXPECT_FALSE(modMidi::state().MidiPlaying);
}

INSTANTIATE_TEST_SUITE_P(Actions, EngineSecondInstanceTest,
                         ::testing::Values(SecondInstanceAction{"Plays",
                                                                [](std::unique_ptr<Sonarello>& s) {
                                                                    // Returns at the first check, because a song is
                                                                    // marked as playing and its instance still exists.
                                                                    s->MidiPlay();
                                                                }},
                                           SecondInstanceAction{
                                               "Stops", [](std::unique_ptr<Sonarello>& s) { s->MidiStop(); }},
                                           SecondInstanceAction{"PutsItsFileName",
                                                                [](std::unique_ptr<Sonarello>& s) {
                                                                    s->putFileName(QStringLiteral("/x.mid"));
                                                                }},
                                           SecondInstanceAction{
                                               "PutsRepeatFalse",
                                               [](std::unique_ptr<Sonarello>& s) { s->putRepeat(false); }},
                                           SecondInstanceAction{
                                               "IsDisabled",
                                               [](std::unique_ptr<Sonarello>& s) { s->putEnabled(false); }},
                                           SecondInstanceAction{
                                               "IsLoadedFromSettings",
                                               [](std::unique_ptr<Sonarello>& s) { s->ReadProperties({}); }},
                                           SecondInstanceAction{
                                               "IsDestroyed",
                                               [](std::unique_ptr<Sonarello>& s) { s.reset(); }},
                                           SecondInstanceAction{"IsLoadedThenDestroyed",
                                                                [](std::unique_ptr<Sonarello>& s) {
                                                                    // Loading must not take over the events during a
                                                                    // song, or the destruction that follows would clear
                                                                    // the pointers the first instance still needs.
                                                                    s->ReadProperties({});
                                                                    s.reset();
                                                                }}),
                         [](const ::testing::TestParamInfo<SecondInstanceAction>& param) {
                             return std::string(param.param.name);
                         });

// An instance destroyed while its song plays leaves the song to play on; the next play of any
// instance takes the device, closing that song under the name it was opened with.
TEST_F(EngineTest, ASongWhoseInstanceIsGoneGivesWayToTheNextPlay) {
    auto first = makeInstance();
    auto second = makeInstance();
    first->putFileName(QString::fromStdString(kLong));
    second->putFileName(QStringLiteral("/other.mid"));
    // Gives the second file a short name equal to its own, so that its open command carries a
    // name.
    shortNames()["/other.mid"] = "/other.mid";
    first->MidiPlay();
    // The song stays marked as playing but no instance is recorded for it, which is the state
    // MidiPlay treats as free to take over.
    first.reset();
    log.clear();
    EXPECT_TRUE(modMidi::state().MidiPlaying);
    second->MidiPlay();
    // Two closes are right here: the first ends the old song under its short name, the second is
    // the usual stop inside MidiPlay under the new name.
    EXPECT_EQ(texts(), (Texts{"close " + kShort, "close /other.mid", "open /other.mid type sequencer",
                              "play /other.mid from 0 notify"}));
    EXPECT_EQ(modMidi::SongOwner(), second.get());
}

TEST_F(EngineTest, HookIsInstalledOnPlayAndRemovedByStopAndTerminate) {
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->MidiPlay();
    EXPECT_EQ(components::windowProc(*midi), &modMidi::MidiWndProc);
    midi->MidiStop();
    EXPECT_EQ(components::windowProc(*midi), &components::defaultWindowProc);
    midi->MidiPlay();
    // Called directly to check the hook while the control still exists; the destructor calls it
    // once more at the end of the test.
    midi->Terminate();
    EXPECT_EQ(components::windowProc(*midi), &components::defaultWindowProc);
    EXPECT_TRUE(modMidi::state().MidiPlaying);  // destroying an instance does not stop the file
}

TEST_F(EngineTest, NotificationForADestroyedInstanceIsDropped) {
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->MidiPlay();
    // Posted but not yet delivered, unlike in notify, so that the instance is gone before its
    // event is due. Qt removes the events still posted to an object when that object is destroyed.
    QCoreApplication::postEvent(midi.get(), new mci::NotifyEvent(mci::kNotifySuccessful, 1));
    midi.reset();
    log.clear();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(log.empty());
    // Both pointers must be null, or a later notification could reach a destroyed control.
    EXPECT_EQ(modMidi::state().MidiControl, nullptr);
    EXPECT_EQ(modMidi::state().MidiHwnd, nullptr);
}

TEST_F(EngineTest, AnInstanceLoadedWhileNothingPlaysTakesTheEventsUntilAPlay) {
    auto loaded = makeInstance();
    // An empty bag loads the defaults; what counts here is that loading also records the instance
    // while nothing plays.
    loaded->ReadProperties({});
    EXPECT_EQ(modMidi::state().MidiControl, loaded.get());
    EXPECT_EQ(modMidi::state().MidiHwnd, loaded.get());
    auto player = makeInstance();
    player->putFileName(QString::fromStdString(kLong));
    player->MidiPlay();
    // MidiPlay writes its own instance over the loaded one, so the events now go to the player.
    EXPECT_EQ(modMidi::state().MidiControl, player.get());
}

}  // namespace
}  // namespace sonarello::testing
