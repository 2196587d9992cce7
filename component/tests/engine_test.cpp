/*
 * Checks the commands, callback windows and events that playback produces, and the state it
 * leaves. Tests mostly set a file name, clear the log, act and compare, because putFileName sends
 * a close of its own. Device errors are scripted by command word in service.results, completions
 * come from notify. Two points recur: MidiPlaying stays true after a failed start, and MidiPlay
 * closes under the long name while a later stop closes under the short one.
 */
#include <QApplication>

#include "engine_fixture.h"

namespace sonarello::testing {
namespace {

using Texts = std::vector<std::string>;

// The empty name ends MidiPlay before its own stop, so not even a close is logged.
TEST_F(EngineTest, EmptyFileNameSendsNothingRaisesNothing) {
    auto midi = makeInstance();
    EXPECT_EQ(midi->MidiPlay(), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(modMidi::state().MidiPlaying);
}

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
    // Drops the close that putFileName sent.
    log.clear();
    EXPECT_EQ(midi->MidiPlay(), 0);
    // The close comes from the stop inside MidiPlay, under the name just copied: nothing is open under
    // it.
    EXPECT_EQ(log, (std::vector<Entry>{{"close " + kLong, midi.get()},
                                       {"open " + kShort + " type sequencer", nullptr},
                                       {"play " + kShort + c.play, midi.get()}}));
    EXPECT_TRUE(modMidi::state().MidiPlaying);
    EXPECT_EQ(modMidi::state().MidiFile, kShort);
}

// Only 0 and 0 together select the form without an end. 1000 and 0 still give "from 1000 to 0",
// and -5 goes out as it stands, since the engine checks no bounds.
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
    notify(*midi, mci::kNotifySuccessful);
    // The second round shows that a replay leaves MidiPlaying true, so again no open is sent.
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
    // The close carries the short name because MidiOpenPlay stored it in the state.
    EXPECT_EQ(texts(), (Texts{"close " + kShort, "event Completed"}));
    EXPECT_FALSE(modMidi::state().MidiPlaying);  // Finished: the next MidiPlay may start again
    EXPECT_EQ(components::windowProc(*midi),
              &modMidi::MidiWndProc);  // the hook stays until the next stop or play
    log.clear();
    midi->MidiPlay();
    // MidiPlay copies the instance's long name into the state before it stops, so this close
    // differs from the one after completion.
    EXPECT_EQ(texts(), (Texts{"close " + kLong, "open " + kShort + " type sequencer",
                              "play " + kShort + " from 0 notify"}));
}

TEST_F(EngineTest, RepeatChangedDuringPlaybackTakesEffectAtTheNextCompletion) {
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->putRepeat(true);
    midi->MidiPlay();
    // putRepeat writes to the engine state as well, so the running file is affected without a new
    // MidiPlay.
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
    // Set after the first play has succeeded, so only the replay fails.
    service.results["play"] = 282;
    log.clear();
    notify(*midi, mci::kNotifySuccessful);
    // MidiWndProc raises Completed after the replay attempt whether or not that attempt reported
    // an error.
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
    // MidiWndProc hands these outcomes to the saved procedure, so a superseded or aborted play
    // does not set off the repeat.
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
    // The short-path step gives length 0 for this file, so the name becomes empty and two spaces
    // stand side by side in the command. After the failed open no play is sent.
    EXPECT_EQ(texts(), (Texts{"close /no/such/file.mid", "open  type sequencer", "event MidiError 275"}));
    EXPECT_TRUE(modMidi::state().MidiPlaying);  // Failed start
}

TEST_F(EngineTest, ShortFormLongerThanTheBufferCannotBePlayed) {
    // 80 characters exceed the buffer of 67: the step returns the size needed and writes nothing,
    // so the engine takes 67 characters of its zeroed buffer as the name.
    shortNames()["/deep.mid"] = std::string(80, 'x');
    service.results["open"] = 263;
    auto midi = makeInstance();
    midi->putFileName(QStringLiteral("/deep.mid"));
    log.clear();
    midi->MidiPlay();
    // Entry 0 is the close from the stop inside MidiPlay; a failed open is followed by its error,
    // not by a play.
    ASSERT_EQ(log.size(), 3U);
    EXPECT_EQ(log[1].text, "open " + std::string(67, '\0') + " type sequencer");
    EXPECT_EQ(log[2].text, "event MidiError 263");
}

TEST_F(EngineTest, ErrorMessageIsAlways255CharactersTextThenNuls) {
    service.results["play"] = 0xFFFF;  // widened as a signed 16-bit number
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->MidiPlay();
    ASSERT_EQ(texts().back(), "event MidiError -1");
    // Seen as an unsigned 32-bit number, -1 is 4294967295. This text has 40 characters, so 215
    // NULs follow it.
    const QString text = QStringLiteral("The device failed with error 4294967295.");
    ASSERT_EQ(lastErrorMsg.size(), 255);
    EXPECT_EQ(lastErrorMsg.left(text.size()), text);
    EXPECT_EQ(lastErrorMsg.mid(text.size()), QString(255 - text.size(), QChar(0)));
}

TEST_F(EngineTest, AfterAFailedOpenPlayWaitsForStop) {
    service.results["open"] = 275;
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->MidiPlay();
    log.clear();
    midi->MidiPlay();
    EXPECT_TRUE(log.empty());
    // The stop clears the MidiPlaying that the failed open left set; the scripted error is then
    // removed so that the next open succeeds.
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
    EXPECT_EQ(texts(), (Texts{"close ", "close ", "close a.mid"}));
    EXPECT_FALSE(modMidi::state().MidiPlaying);
}

class EngineSecondInstanceTest : public EngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EngineSecondInstanceTest, IsRefusedWhileOnePlaysAndEitherStops) {
    const bool stopWithSecond = GetParam();
    auto first = makeInstance();
    auto second = makeInstance();
    first->putFileName(QString::fromStdString(kLong));
    second->putFileName(QStringLiteral("/other.mid"));
    // The second putFileName left its name in the shared state; this play writes the first
    // instance's name over it before anything is opened.
    first->MidiPlay();
    log.clear();
    EXPECT_EQ(second->MidiPlay(), 0);
    EXPECT_TRUE(log.empty());
    (stopWithSecond ? second : first)->MidiStop();
    // The state holds the name that was opened, so the same close goes out whichever instance
    // stops.
    EXPECT_EQ(texts(), (Texts{"close " + kShort}));
    EXPECT_FALSE(modMidi::state().MidiPlaying);
    EXPECT_EQ(components::windowProc(*first), &components::defaultWindowProc);
}

INSTANTIATE_TEST_SUITE_P(StoppedByEither, EngineSecondInstanceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each must be unique.
                             return std::string(param.param ? "StopWithSecond" : "StopWithFirst");
                         });

TEST_F(EngineTest, HookIsInstalledOnPlayAndRemovedByStopAndTerminate) {
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->MidiPlay();
    EXPECT_EQ(components::windowProc(*midi), &modMidi::MidiWndProc);
    midi->MidiStop();
    EXPECT_EQ(components::windowProc(*midi), &components::defaultWindowProc);
    midi->MidiPlay();
    // Called by hand here; the destructor calls it again, which does nothing because no procedure
    // is saved any more.
    midi->Terminate();
    EXPECT_EQ(components::windowProc(*midi), &components::defaultWindowProc);
    EXPECT_TRUE(modMidi::state().MidiPlaying);  // destroying an instance does not stop the file
}

TEST_F(EngineTest, NotificationForADestroyedInstanceIsDropped) {
    auto midi = makeInstance();
    midi->putFileName(QString::fromStdString(kLong));
    midi->MidiPlay();
    // Posted but not yet delivered. Qt discards an object's pending events when it is destroyed,
    // and the guarded pointers in the state become null.
    QCoreApplication::postEvent(midi.get(), new mci::NotifyEvent(mci::kNotifySuccessful, 1));
    midi.reset();
    log.clear();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(modMidi::state().MidiControl, nullptr);
    EXPECT_EQ(modMidi::state().MidiHwnd, nullptr);
}

TEST_F(EngineTest, CompletionAfterTheRecordedInstanceIsGoneRaisesNothing) {
    auto player = makeInstance();
    player->putFileName(QString::fromStdString(kLong));
    player->MidiPlay();
    auto loaded = makeInstance();
    loaded->ReadProperties({});  // takes over MidiControl and MidiHwnd
    loaded.reset();
    log.clear();
    // Called directly because the destroyed instance's Terminate has already removed the hook from
    // the player's window. With MidiControl null the file is still closed, but there is no
    // instance to raise Completed on.
    EXPECT_EQ(modMidi::MidiWndProc(player.get(), mci::kMciNotifyMessage, mci::kNotifySuccessful, 1), 0);
    EXPECT_EQ(texts(), (Texts{"close " + kShort}));
}

TEST_F(EngineTest, LaterLoadedInstanceTakesOverTheEvents) {
    auto player = makeInstance();
    player->putFileName(QString::fromStdString(kLong));
    player->putRepeat(true);
    player->MidiPlay();
    auto loaded = makeInstance();
    // Moves MidiHwnd and MidiControl to the new instance, while the hook stays on the player's
    // window.
    loaded->ReadProperties({});
    log.clear();
    notify(*player, mci::kNotifySuccessful);
    // The replay names the new window, which has no replacement procedure.
    ASSERT_EQ(log.size(), 2U);
    EXPECT_EQ(log[0], (Entry{"play " + kShort + " from 0 notify", loaded.get()}));
    EXPECT_EQ(log[1].text, "event Completed");
    log.clear();
    // The loaded window carries no hook, so MidiWndProc does not see this completion: no replay,
    // no close and no event follow, and MidiPlaying stays true.
    notify(*loaded, mci::kNotifySuccessful);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(modMidi::state().MidiPlaying);
}

}  // namespace
}  // namespace sonarello::testing
