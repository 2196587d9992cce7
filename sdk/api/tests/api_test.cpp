/*
 * Drives the sonarello C interface with GoogleTest and pins down what a host can rely on: error
 * codes with their reasons, the path of an event through callback, wakeup and queue, how long
 * handed-out texts last, and what a destroyed handle still answers. The Api fixture creates an
 * instance before a test and destroys it afterwards. Callbacks are plain functions that receive a
 * pointer to a record in the running test as userData, fill it, and are judged by it once the
 * raising call has returned. Missing and broken files supply the errors, and the end of a play is
 * delivered by calling the window procedure directly.
 */
#include <gtest/gtest.h>
#include <sonarello/sonarello.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "mci_service.h"
#include "window_proc.h"

namespace {

// Everything an event callback saw, and what it changes the by-reference arguments to.
struct Heard {
    int events = 0;
    int wakeups = 0;
    std::int32_t id = 0;
    std::string name;
    std::int32_t number = 0;
    std::string text;
    // Takes effect only together with newText: while newText is null, hear leaves both arguments
    // as they came, whatever this number is.
    std::int32_t newNumber = 0;
    const char* newText = nullptr;
    bool destroyInside = false;
    // Keeps this start value until hear has called sonarello_destroy and stored its answer.
    std::int32_t destroyResult = 1;
    bool aboutInside = false;
    std::int32_t aboutResult = 1;
};

// Records first and calls back into the instance last, because those calls can end it. The name
// and the message go into std::string copies, so a test may read them long after the pointers
// given here have expired.
void hear(void* userData, sonarello_player* player, std::int32_t id, const char* name, sonarello_value* args,
          std::int32_t argc) {
    auto& heard = *static_cast<Heard*>(userData);
    ++heard.events;
    heard.id = id;
    heard.name = name;
    // Only events with two arguments fill number and text. After an event with another count, such
    // as Completed, both still hold what the previous event left. The second argument must carry a
    // non-null text, since it is assigned to a std::string.
    if (argc == 2) {
        heard.number = args[0].number;
        heard.text = args[1].text;
        if (heard.newText != nullptr) {
            // The incoming values were copied just above, so the record keeps what the callback
            // was given while the raiser gets the replacement: 7 stays in heard.number and 8 goes
            // into args[0]. Only the pointer of newText is stored, so its characters must outlive
            // the callback; the tests use a string literal.
            args[0] = {SONARELLO_INT32, heard.newNumber, nullptr};
            args[1] = {SONARELLO_TEXT, 0, heard.newText};
        }
    }
    // About is asked for before any destroy, since it needs a handle that still names an instance.
    if (heard.aboutInside) {
        heard.aboutResult = sonarello_call_by_name(player, "About", nullptr, 0, nullptr);
    }
    if (heard.destroyInside) {
        heard.destroyResult = sonarello_destroy(player);
    }
}

// Counts into the same Heard as hear, so one record shows how many events were followed by a
// wakeup and how many were not.
void wake(void* userData, sonarello_player* /*player*/) { ++static_cast<Heard*>(userData)->wakeups; }

// Wraps the pointer without copying the characters. Whatever owns them must stay alive for as long
// as the value is in use, as the local path in playFileOf does through its put.
sonarello_value text(const char* t) { return {SONARELLO_TEXT, 0, t}; }
sonarello_value int32(std::int32_t n) { return {SONARELLO_INT32, n, nullptr}; }

// Names a file of `bytes` in FileName and plays it; with a broken file, its MidiError comes next.
void playFileOf(sonarello_player* player, const QTemporaryDir& dir, const QByteArray& bytes) {
    // The folder belongs to the caller and is deleted with its QTemporaryDir, so the caller must
    // keep dir alive until the error has arrived.
    const QByteArray path = dir.filePath(QStringLiteral("broken.mid")).toUtf8();
    QFile file(QString::fromUtf8(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out what QFile still buffers; the player opens the file by its name and must
    // find all the bytes there.
    file.close();
    const sonarello_value name = text(path.constData());
    ASSERT_EQ(sonarello_put(player, SONARELLO_DISPID_FILENAME, &name), SONARELLO_OK);
    // MidiPlay answers SONARELLO_OK even for a file that cannot be played. The failure is reported
    // as a MidiError event, which is why callers go on to wait for one.
    ASSERT_EQ(sonarello_call(player, SONARELLO_DISPID_MIDIPLAY, nullptr, 0, nullptr), SONARELLO_OK);
}

class Api : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body but still run TearDown,
        // which then passes a null handle to sonarello_destroy and gets an error code back.
        ASSERT_EQ(sonarello_create(SONARELLO_PROG_ID, "", &player), SONARELLO_OK) << sonarello_last_error();
    }
    // The result is ignored on purpose: a test may end with player already destroyed, and a second
    // destroy merely returns SONARELLO_E_DESTROYED. A test that replaces the instance must store
    // the new handle in player, or nothing destroys it here.
    void TearDown() override { sonarello_destroy(player); }

    // MidiPlay of a missing file on `player`, heard by `heard`: the instance owns a failed song
    // until its MidiStop.
    void playAMissingFile(Heard& heard) const {
        // The callback has to be in place before the play, because the MidiError for a missing
        // file arrives while MidiPlay is still running: heard is read straight after the call,
        // with no turn of the event loop between. These ASSERTs leave only this helper, so callers
        // wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(sonarello_set_event_callback(player, hear, &heard), SONARELLO_OK);
        const sonarello_value missing = text("/nonexistent-folder/missing.mid");
        ASSERT_EQ(sonarello_put(player, SONARELLO_DISPID_FILENAME, &missing), SONARELLO_OK);
        ASSERT_EQ(sonarello_call(player, SONARELLO_DISPID_MIDIPLAY, nullptr, 0, nullptr), SONARELLO_OK);
        ASSERT_EQ(heard.name, "MidiError");
    }

    sonarello_player* player = nullptr;
};

TEST_F(Api, CreatesByProgramIdOrClassIdWithoutRegardToCase) {
    for (const char* name : {SONARELLO_PROG_ID, "sonarellolib.sonarello", SONARELLO_CLASS_ID}) {
        sonarello_player* other = nullptr;
        // Null settings are accepted too. The new instance lives beside the fixture's player until
        // the end of the turn, so several instances at once are part of what is checked.
        ASSERT_EQ(sonarello_create(name, nullptr, &other), SONARELLO_OK)
            << name << ": " << sonarello_last_error();
        sonarello_value enabled{};
        EXPECT_EQ(sonarello_get(other, SONARELLO_DISPID_ENABLED, &enabled), SONARELLO_OK);
        EXPECT_EQ(enabled.type, SONARELLO_BOOLEAN);
        EXPECT_EQ(enabled.number, SONARELLO_TRUE);
        EXPECT_EQ(sonarello_destroy(other), SONARELLO_OK);
    }
}

TEST_F(Api, MembersByNameAndByDispidReachTheSameValues) {
    // The bytes c3 a9 are the letter é in UTF-8, so the comparison below also shows that text
    // outside ASCII comes back byte for byte. The space after \xa9 ends the escape; a hexadecimal
    // digit in that place would be read as part of it.
    const sonarello_value name = text("/music/caf\xc3\xa9 song.mid");
    ASSERT_EQ(sonarello_put_by_name(player, "filename", &name), SONARELLO_OK) << sonarello_last_error();
    sonarello_value got{};
    ASSERT_EQ(sonarello_get(player, SONARELLO_DISPID_FILENAME, &got), SONARELLO_OK);
    EXPECT_EQ(got.type, SONARELLO_TEXT);
    EXPECT_STREQ(got.text, name.text);

    const sonarello_value yes = {SONARELLO_BOOLEAN, SONARELLO_TRUE, nullptr};
    ASSERT_EQ(sonarello_put(player, SONARELLO_DISPID_REPEAT, &yes), SONARELLO_OK);
    ASSERT_EQ(sonarello_get_by_name(player, "Repeat", &got), SONARELLO_OK);
    EXPECT_EQ(got.type, SONARELLO_BOOLEAN);
    EXPECT_EQ(got.number, SONARELLO_TRUE);

    // A text that reads as a number converts to the parameter's type, as late binding does.
    const sonarello_value from = text("1500");
    ASSERT_EQ(sonarello_put_by_name(player, "PlayFrom", &from), SONARELLO_OK);
    ASSERT_EQ(sonarello_get(player, SONARELLO_DISPID_PLAYFROM, &got), SONARELLO_OK);
    EXPECT_EQ(got.type, SONARELLO_INT32);
    EXPECT_EQ(got.number, 1500);

    sonarello_value result{};
    // Stopping when nothing has been played is not an error: the call succeeds and its result is
    // the Int32 value 0.
    ASSERT_EQ(sonarello_call_by_name(player, "MidiStop", nullptr, 0, &result), SONARELLO_OK);
    EXPECT_EQ(result.type, SONARELLO_INT32);
    EXPECT_EQ(result.number, 0);
    std::int32_t dispid = 0;
    ASSERT_EQ(sonarello_dispid_of(player, "midiplay", &dispid), SONARELLO_OK);
    EXPECT_EQ(dispid, SONARELLO_DISPID_MIDIPLAY);
}

TEST_F(Api, BadCallsGiveTheirErrorCodeAndReason) {
    const sonarello_value number = int32(1);
    const sonarello_value noText = {SONARELLO_TEXT, 0, nullptr};
    const sonarello_value noType = {99, 0, nullptr};
    // The number field is 32 bits wide and holds 40000 without trouble, but the type says 16 bits,
    // where the largest signed value is 32767. The range must therefore be checked against the
    // type.
    const sonarello_value tooBig = {SONARELLO_INT16, 40000, nullptr};
    sonarello_value args[] = {int32(1), int32(2), int32(3)};
    sonarello_player* none = nullptr;
    struct Case {
        const char* what;
        std::int32_t code;
        std::int32_t expected;
    };
    // The calls run while the array is being initialised, from top to bottom, as the elements of a
    // braced list do. That order matters for args: the case with too many arguments uses its three
    // integers before the next case overwrites args[0] with a text. Only the codes are kept, since
    // the reason of one failure is replaced by that of the next.
    const Case cases[] = {
        {"unknown name", sonarello_get_by_name(player, "Balance", nullptr), SONARELLO_E_UNKNOWN_MEMBER},
        {"unknown DISPID", sonarello_get(player, 0x12345, nullptr), SONARELLO_E_UNKNOWN_MEMBER},
        {"put on a method", sonarello_put_by_name(player, "MidiPlay", &number), SONARELLO_E_WRONG_KIND},
        {"too many arguments", sonarello_call(player, SONARELLO_DISPID_MIDIPLAY, args, 3, nullptr),
         SONARELLO_E_ARGUMENT_COUNT},
        {"text into a Boolean",
         (args[0] = text("maybe"), sonarello_put(player, SONARELLO_DISPID_REPEAT, args)),
         SONARELLO_E_TYPE_MISMATCH},
        {"text without text", sonarello_put(player, SONARELLO_DISPID_FILENAME, &noText),
         SONARELLO_E_INVALID_ARGUMENT},
        {"no such type", sonarello_put(player, SONARELLO_DISPID_PLAYTO, &noType),
         SONARELLO_E_INVALID_ARGUMENT},
        {"16 bits out of range", sonarello_put(player, SONARELLO_DISPID_PLAYTO, &tooBig),
         SONARELLO_E_INVALID_ARGUMENT},
        {"unknown class", sonarello_create("NoSuch.Thing", nullptr, &none), SONARELLO_E_CLASS_NOT_REGISTERED},
        {"malformed settings", sonarello_create(SONARELLO_PROG_ID, "Repeat = True\nFilename\n", &none),
         SONARELLO_E_SETTINGS},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, c.expected) << c.what << ": " << sonarello_error_name(c.code);
        EXPECT_NE(std::string(sonarello_error_name(c.expected)), "") << c.what;
    }
    // Two creates above failed with this address as their place for the handle, so a failed create
    // must leave it untouched.
    EXPECT_EQ(none, nullptr);
    // Repeated to get its reason. The settings count lines from 1: "Repeat = True" is well formed,
    // while the second line, "Filename", has no equals sign.
    EXPECT_EQ(sonarello_create(SONARELLO_PROG_ID, "Repeat = True\nFilename\n", &none), SONARELLO_E_SETTINGS);
    EXPECT_STREQ(sonarello_last_error(), "settings, line 2: expected key = value");
}

TEST_F(Api, SettingsSurviveARestart) {
    const sonarello_value name = text("/music/a \"quoted\" name.mid");
    const sonarello_value yes = {SONARELLO_BOOLEAN, SONARELLO_TRUE, nullptr};
    const sonarello_value to = int32(90000);
    ASSERT_EQ(sonarello_put(player, SONARELLO_DISPID_FILENAME, &name), SONARELLO_OK);
    ASSERT_EQ(sonarello_put(player, SONARELLO_DISPID_REPEAT, &yes), SONARELLO_OK);
    ASSERT_EQ(sonarello_put(player, SONARELLO_DISPID_PLAYTO, &to), SONARELLO_OK);
    const char* saved = nullptr;
    ASSERT_EQ(sonarello_save_settings(player, &saved), SONARELLO_OK);
    // Copied before the destroy, so the comparison and the new instance do not depend on how long
    // the handed-out text lasts.
    const std::string settings = saved;
    // The whole text is compared, so the order and spelling of the entries are fixed too. Two
    // extent entries appear although this test never sets them, PlayTo is stored under the key To,
    // and each quote inside the file name is written with a backslash before it.
    EXPECT_EQ(settings,
              "_extentx = 794\n_extenty = 688\nRepeat = True\nTo = 90000\n"
              "Filename = \"/music/a \\\"quoted\\\" name.mid\"\n");
    ASSERT_EQ(sonarello_destroy(player), SONARELLO_OK);

    // The restored instance takes the place of the destroyed one in player, so the reads below
    // question it and TearDown destroys it.
    ASSERT_EQ(sonarello_create(SONARELLO_PROG_ID, settings.c_str(), &player), SONARELLO_OK);
    sonarello_value got{};
    ASSERT_EQ(sonarello_get(player, SONARELLO_DISPID_FILENAME, &got), SONARELLO_OK);
    EXPECT_STREQ(got.text, name.text);
    ASSERT_EQ(sonarello_get(player, SONARELLO_DISPID_REPEAT, &got), SONARELLO_OK);
    EXPECT_EQ(got.number, SONARELLO_TRUE);
    ASSERT_EQ(sonarello_get(player, SONARELLO_DISPID_PLAYTO, &got), SONARELLO_OK);
    EXPECT_EQ(got.number, 90000);
}

TEST_F(Api, EventGoesToTheCallbackThenWithItsChangesToTheQueueAndTheRaiser) {
    Heard heard;
    heard.newNumber = 8;
    heard.newText = "eight";
    ASSERT_EQ(sonarello_set_event_callback(player, hear, &heard), SONARELLO_OK);
    ASSERT_EQ(sonarello_set_wakeup_callback(player, wake, &heard), SONARELLO_OK);
    sonarello_value args[] = {int32(7), text("seven")};
    // The callback runs before this call returns. hear sees 7 and "seven" and puts 8 and "eight"
    // in their place; the changed pair then shows up both in args and in the queued event, and the
    // wakeup has come once.
    ASSERT_EQ(sonarello_call(player, SONARELLO_DISPID_RAISEERROR, args, 2, nullptr), SONARELLO_OK)
        << sonarello_last_error();
    EXPECT_EQ(heard.events, 1);
    EXPECT_EQ(heard.wakeups, 1);
    EXPECT_EQ(heard.id, SONARELLO_EVENT_MIDIERROR);
    EXPECT_EQ(heard.name, "MidiError");
    EXPECT_EQ(heard.number, 7);
    EXPECT_EQ(heard.text, "seven");
    // By reference: the raiser's variables hold what the callback left.
    EXPECT_EQ(args[0].number, 8);
    EXPECT_STREQ(args[1].text, "eight");

    sonarello_event event{};
    ASSERT_EQ(sonarello_wait_event(player, 1000, &event), SONARELLO_OK);
    EXPECT_EQ(event.id, SONARELLO_EVENT_MIDIERROR);
    EXPECT_STREQ(event.name, "MidiError");
    ASSERT_EQ(event.argc, 2);
    EXPECT_EQ(event.args[0].number, 8);
    EXPECT_STREQ(event.args[1].text, "eight");
    // One raise puts one event in the queue. It was taken by the first wait, so a second one runs
    // out of time instead of delivering it again.
    EXPECT_EQ(sonarello_wait_event(player, 50, &event), SONARELLO_E_TIMEOUT);
}

TEST_F(Api, BrokenFileGivesMidiErrorWithNumberAndText) {
    const QTemporaryDir dir;
    // The length must be given, because the data contains zero bytes and would otherwise end after
    // the four letters. In a MIDI file the header chunk states its size in the four bytes after
    // MThd: here it promises 6 bytes and only 1 follows, so the chunk runs past the end.
    playFileOf(player, dir, QByteArray("MThd\x00\x00\x00\x06\x00", 9));
    sonarello_event event{};
    // No event callback is set in this test, so the error is read from the queue alone.
    ASSERT_EQ(sonarello_wait_event(player, 5000, &event), SONARELLO_OK) << sonarello_last_error();
    EXPECT_STREQ(event.name, "MidiError");
    ASSERT_EQ(event.argc, 2);
    EXPECT_EQ(event.args[0].number, 353);
    EXPECT_STREQ(event.args[1].text, "A chunk of the MIDI file runs past the end of the file.");
}

// Which bank the music plays on: none before the first open, none after an open that failed.
// Opens that succeed, with the bank each chose, are the host tools' and the Python module's tests,
// which have a sound server.
TEST_F(Api, NoSoundFontIsInUseBeforeAnOpenOrAfterAFailedOne) {
    // The marker shows that the call really writes the pointer. It is put back before the second
    // question for the same reason; otherwise the first answer could pass for the second.
    const char* path = "unset";
    ASSERT_EQ(sonarello_sound_font(player, &path), SONARELLO_OK) << sonarello_last_error();
    EXPECT_STREQ(path, "");
    const QTemporaryDir dir;
    playFileOf(player, dir, QByteArray("MThd", 4));
    sonarello_event event{};
    // Waiting for MidiError first makes sure that the open has already failed when the sound font
    // is asked for again.
    ASSERT_EQ(sonarello_wait_event(player, 5000, &event), SONARELLO_OK) << sonarello_last_error();
    EXPECT_STREQ(event.name, "MidiError");
    path = "unset";
    ASSERT_EQ(sonarello_sound_font(player, &path), SONARELLO_OK);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(sonarello_sound_font(player, nullptr), SONARELLO_E_INVALID_ARGUMENT);
    EXPECT_STREQ(sonarello_last_error(), "no place for the text");
}

TEST_F(Api, HandedOutTextsGoStraightBackIn) {
    // Save and restore: the text got is put back as it is, by DISPID and by name.
    const sonarello_value name = text("/music/round trip.mid");
    ASSERT_EQ(sonarello_put(player, SONARELLO_DISPID_FILENAME, &name), SONARELLO_OK);
    sonarello_value got{};
    ASSERT_EQ(sonarello_get(player, SONARELLO_DISPID_FILENAME, &got), SONARELLO_OK);
    // The text handed in is the one this instance gave out a moment ago, so the put has to take it
    // over before it lets go of its own old text.
    ASSERT_EQ(sonarello_put(player, SONARELLO_DISPID_FILENAME, &got), SONARELLO_OK);
    ASSERT_EQ(sonarello_get_by_name(player, "FileName", &got), SONARELLO_OK);
    ASSERT_EQ(sonarello_put_by_name(player, "FileName", &got), SONARELLO_OK);
    ASSERT_EQ(sonarello_get(player, SONARELLO_DISPID_FILENAME, &got), SONARELLO_OK);
    EXPECT_STREQ(got.text, name.text);

    // An event's arguments from the queue, given back to the method that raises it.
    sonarello_value args[] = {int32(5), text("five")};
    ASSERT_EQ(sonarello_call(player, SONARELLO_DISPID_RAISEERROR, args, 2, nullptr), SONARELLO_OK);
    sonarello_event event{};
    ASSERT_EQ(sonarello_wait_event(player, 1000, &event), SONARELLO_OK);
    ASSERT_EQ(event.argc, 2);
    // Copies the two structs but not the characters: again[1].text still points to what the wait
    // handed out. RaiseError must therefore read it before its own work on the queue replaces that
    // text.
    sonarello_value again[] = {event.args[0], event.args[1]};
    ASSERT_EQ(sonarello_call_by_name(player, "RaiseError", again, 2, nullptr), SONARELLO_OK);
    EXPECT_STREQ(again[1].text, "five");
    ASSERT_EQ(sonarello_wait_event(player, 1000, &event), SONARELLO_OK);
    ASSERT_EQ(event.argc, 2);
    EXPECT_STREQ(event.args[1].text, "five");
}

// What an event callback was given, as the pointers it got, and what it read of them after it had
// called its own instance.
struct Kept {
    // The two pointers are kept raw so that the test can follow them after the raising call has
    // returned. The strings below are copies made inside the callback, so the two lifetimes,
    // during the callback and after it, are checked separately.
    const char* name = nullptr;
    const char* message = nullptr;
    std::string nameAfterCalls;
    std::string messageAfterCalls;
    std::string fileName;
};

void keep(void* userData, sonarello_player* player, std::int32_t /*id*/, const char* name,
          sonarello_value* args, std::int32_t argc) {
    auto& kept = *static_cast<Kept*>(userData);
    kept.name = name;
    if (argc != 2) {
        return;
    }
    kept.message = args[1].text;
    // Calls on its own instance let none of the callback's texts go: its message becomes the file
    // name, which is then read twice.
    const sonarello_value message = args[1];
    sonarello_put(player, SONARELLO_DISPID_FILENAME, &message);
    sonarello_value got{};
    sonarello_get(player, SONARELLO_DISPID_FILENAME, &got);
    sonarello_get(player, SONARELLO_DISPID_FILENAME, &got);
    kept.fileName = got.text;
    // Copied only after the put and both gets, so a text released by any of those three calls
    // would show up as a wrong copy.
    kept.nameAfterCalls = name;
    kept.messageAfterCalls = args[1].text;
}

TEST_F(Api, CallbackTextsLiveThroughItsCallsAndUntilTheNextCall) {
    Kept kept;
    ASSERT_EQ(sonarello_set_event_callback(player, keep, &kept), SONARELLO_OK);
    sonarello_value args[] = {int32(7), text("seven")};
    ASSERT_EQ(sonarello_call(player, SONARELLO_DISPID_RAISEERROR, args, 2, nullptr), SONARELLO_OK);
    EXPECT_EQ(kept.nameAfterCalls, "MidiError");
    EXPECT_EQ(kept.messageAfterCalls, "seven");
    EXPECT_EQ(kept.fileName, "seven");
    // The call that raised the event has returned; no other call since.
    EXPECT_STREQ(kept.name, "MidiError");
    EXPECT_STREQ(kept.message, "seven");
}

// An event callback that gives its own argument array to the method that raises the event, on its
// own instance or on another: the texts written back into the array must outlive the callback's
// later calls on that instance, since the array goes back to the first raiser when the callback
// returns.
struct RaiseAgain {
    sonarello_player* target = nullptr;
    // Counts the runs that had two arguments, and ends the recursion when the target is the
    // instance whose callback this is.
    int depth = 0;
};

void raiseAgainWithOwnArguments(void* userData, sonarello_player* /*player*/, std::int32_t /*id*/,
                                const char* /*name*/, sonarello_value* args, std::int32_t argc) {
    auto& again = *static_cast<RaiseAgain*>(userData);
    // On its own instance the first run sets depth to 1 and goes on, and its RaiseError starts a
    // second run that sets 2 and returns here, giving 2 in total. Another instance has no callback
    // set, so depth stays at 1. Events with another argument count return without being counted.
    if (argc != 2 || ++again.depth > 1) {
        return;
    }
    args[1] = text("raised again");
    // The array belongs to the outer raise. The inner raise writes its by-reference results into
    // it, and the outer raiser reads them once this callback has returned.
    sonarello_call(again.target, SONARELLO_DISPID_RAISEERROR, args, argc, nullptr);
    const sonarello_value name = text("/music/later.mid");
    sonarello_put(again.target, SONARELLO_DISPID_FILENAME, &name);
}

TEST_F(Api, TextsWrittenIntoACallbacksArgumentsLastUntilItReturns) {
    sonarello_player* other = nullptr;
    ASSERT_EQ(sonarello_create(SONARELLO_PROG_ID, nullptr, &other), SONARELLO_OK) << sonarello_last_error();
    for (sonarello_player* target : {player, other}) {
        SCOPED_TRACE(target == player ? "its own instance" : "another instance");
        // The record is new in each turn, which starts depth at 0 again. The callback must be set
        // again with its address, because the record of the previous turn no longer exists.
        RaiseAgain again{target};
        ASSERT_EQ(sonarello_set_event_callback(player, raiseAgainWithOwnArguments, &again), SONARELLO_OK);
        sonarello_value args[] = {int32(9), text("nine")};
        ASSERT_EQ(sonarello_call(player, SONARELLO_DISPID_RAISEERROR, args, 2, nullptr), SONARELLO_OK);
        EXPECT_EQ(again.depth, target == player ? 2 : 1);
        ASSERT_EQ(args[1].type, SONARELLO_TEXT);
        // The first raiser passed "nine". What comes back is the text the callback stored, after
        // it has gone through the inner raise and the put that followed.
        EXPECT_STREQ(args[1].text, "raised again");
    }
    EXPECT_EQ(sonarello_destroy(other), SONARELLO_OK);
}

TEST_F(Api, NoCallbackRunsOnceDestroyInsideTheEventCallbackReturns) {
    Heard heard;
    heard.destroyInside = true;
    ASSERT_EQ(sonarello_set_event_callback(player, hear, &heard), SONARELLO_OK);
    ASSERT_EQ(sonarello_set_wakeup_callback(player, wake, &heard), SONARELLO_OK);
    // hear destroys the instance while this call is still at work on it. The call nevertheless
    // returns SONARELLO_OK, but it skips the wakeup that would normally follow the event.
    ASSERT_EQ(sonarello_call(player, SONARELLO_DISPID_RAISECOMPLETED, nullptr, 0, nullptr), SONARELLO_OK);
    EXPECT_EQ(heard.events, 1);
    EXPECT_EQ(heard.destroyResult, SONARELLO_OK);
    EXPECT_EQ(heard.wakeups, 0);
}

TEST_F(Api, AFailedRepeatAfterDestroyReachesNoCallback) {
    Heard heard;
    ASSERT_EQ(sonarello_set_event_callback(player, hear, &heard), SONARELLO_OK);
    ASSERT_EQ(sonarello_set_wakeup_callback(player, wake, &heard), SONARELLO_OK);
    const sonarello_value yes = {SONARELLO_BOOLEAN, SONARELLO_TRUE, nullptr};
    const sonarello_value missing = text("/nonexistent-folder/missing.mid");
    // Repeat has to be on, so that the end of the play starts the song again. The file is missing,
    // so that new start fails and gives the callback a second MidiError in which to destroy the
    // instance.
    ASSERT_EQ(sonarello_put(player, SONARELLO_DISPID_REPEAT, &yes), SONARELLO_OK);
    ASSERT_EQ(sonarello_put(player, SONARELLO_DISPID_FILENAME, &missing), SONARELLO_OK);
    ASSERT_EQ(sonarello_call(player, SONARELLO_DISPID_MIDIPLAY, nullptr, 0, nullptr), SONARELLO_OK);
    ASSERT_EQ(heard.events, 1);
    ASSERT_EQ(heard.name, "MidiError");
    void* widget = nullptr;
    // Fetched while the instance is alive, since after the destroy the handle answers with an
    // error and gives no window.
    ASSERT_EQ(sonarello_widget(player, &widget), SONARELLO_OK);
    auto* window = static_cast<QWidget*>(widget);

    // The end of the play as the service's notice brings it to the instance's window: the repeat
    // fails (MidiError, which the callback answers with destroy), then Completed is raised.
    heard.destroyInside = true;
    components::callWindowProc(components::windowProc(*window), window, mci::kMciNotifyMessage,
                               mci::kNotifySuccessful, 0);
    EXPECT_EQ(heard.destroyResult, SONARELLO_OK);
    // The first play accounts for one event and one wakeup. The failed repeat adds the second
    // event, and the destroy inside it holds back both its wakeup and the Completed that would
    // have been the third event.
    EXPECT_EQ(heard.events, 2);
    EXPECT_EQ(heard.name, "MidiError");
    EXPECT_EQ(heard.wakeups, 1);
    EXPECT_EQ(sonarello_process_events(0), SONARELLO_OK);  // the deferred deletion
}

// A second instance, created from settings and destroyed while the first one's play has not ended,
// leaves that play's end with the first: its window still takes the notice and it hears Completed.
TEST_F(Api, ASecondInstanceLeavesTheFirstOnesCompleted) {
    Heard heard;
    ASSERT_NO_FATAL_FAILURE(playAMissingFile(heard));

    sonarello_player* second = nullptr;
    ASSERT_EQ(sonarello_create(SONARELLO_PROG_ID, "", &second), SONARELLO_OK);
    // The second instance did not start the song, so its MidiStop succeeds but must not end the
    // first one's play.
    ASSERT_EQ(sonarello_call(second, SONARELLO_DISPID_MIDISTOP, nullptr, 0, nullptr), SONARELLO_OK);
    ASSERT_EQ(sonarello_destroy(second), SONARELLO_OK);
    // A turn of the event loop lets work left over from the destroy run before the notice is sent,
    // so that it too can show whether it disturbs the first instance.
    ASSERT_EQ(sonarello_process_events(0), SONARELLO_OK);

    void* widget = nullptr;
    ASSERT_EQ(sonarello_widget(player, &widget), SONARELLO_OK);
    auto* window = static_cast<QWidget*>(widget);
    components::callWindowProc(components::windowProc(*window), window, mci::kMciNotifyMessage,
                               mci::kNotifySuccessful, 0);
    // The missing file gave the first event. Repeat was not set here, so the notice leads straight
    // to Completed as the second.
    EXPECT_EQ(heard.events, 2);
    EXPECT_EQ(heard.name, "Completed");
}

TEST_F(Api, EveryCallOnADestroyedInstanceOrANullHandleFails) {
    ASSERT_EQ(sonarello_destroy(player), SONARELLO_OK);
    sonarello_value value = int32(1);
    const char* settings = nullptr;
    sonarello_event event{};
    std::int32_t dispid = 0;
    void* widget = nullptr;
    // A null handle names no instance, as a destroyed one no longer does.
    for (sonarello_player* gone : {player, static_cast<sonarello_player*>(nullptr)}) {
        // Each function that takes an instance is covered only if it is listed here. The calls run
        // from top to bottom and a failure names its index from 0, so "call 3" is the MidiPlay
        // call.
        const std::int32_t codes[] = {
            sonarello_destroy(gone),
            sonarello_get(gone, SONARELLO_DISPID_FILENAME, &value),
            sonarello_put(gone, SONARELLO_DISPID_PLAYTO, &value),
            sonarello_call(gone, SONARELLO_DISPID_MIDIPLAY, nullptr, 0, &value),
            sonarello_get_by_name(gone, "FileName", &value),
            sonarello_put_by_name(gone, "PlayTo", &value),
            sonarello_call_by_name(gone, "MidiStop", nullptr, 0, &value),
            sonarello_dispid_of(gone, "MidiStop", &dispid),
            sonarello_save_settings(gone, &settings),
            sonarello_sound_font(gone, &settings),
            sonarello_set_event_callback(gone, hear, nullptr),
            sonarello_set_wakeup_callback(gone, wake, nullptr),
            sonarello_wait_event(gone, 10, &event),
            sonarello_show_property_pages(gone),
            sonarello_show_about(gone),
            sonarello_widget(gone, &widget),
            sonarello_pause(gone),
            sonarello_resume(gone),
            sonarello_position(gone, &dispid),
            sonarello_seek(gone, 0),
            sonarello_length(gone, &dispid),
            sonarello_set_volume(gone, 50, 0),
            sonarello_set_tempo(gone, 100),
            sonarello_set_loops(gone, 1),
            sonarello_set_text_events(gone, 1),
            sonarello_render(gone, "/tmp/never.wav"),
            sonarello_get(gone, SONARELLO_DISPID_VOLUME, &value),
            sonarello_call_by_name(gone, "Pause", nullptr, 0, &value),
        };
        for (std::size_t i = 0; i < std::size(codes); ++i) {
            EXPECT_EQ(codes[i], SONARELLO_E_DESTROYED)
                << (gone != nullptr ? "destroyed" : "null") << ", call " << i;
        }
        EXPECT_STREQ(sonarello_last_error(), "the instance has been destroyed");
    }
    // A new instance never takes the old handle.
    sonarello_player* next = nullptr;
    ASSERT_EQ(sonarello_create(SONARELLO_PROG_ID, nullptr, &next), SONARELLO_OK);
    // A host may still hold the old handle. If a new instance got the same one, a late call meant
    // for the old instance would reach the new one instead of failing.
    EXPECT_NE(next, player);
    player = next;
}

TEST_F(Api, InstanceDestroyedByItsOwnCallbackInsideAWait) {
    Heard heard;
    heard.destroyInside = true;
    ASSERT_EQ(sonarello_set_event_callback(player, hear, &heard), SONARELLO_OK);
    // The event comes inside the wait's loop, which the destroyed instance is still part of.
    QTimer::singleShot(
        10, [this] { sonarello_call(player, SONARELLO_DISPID_RAISECOMPLETED, nullptr, 0, nullptr); });
    sonarello_event event{};
    // The timer fires only once this wait runs the event loop. Its RaiseCompleted calls hear,
    // which destroys player, and the wait must then report the destroyed instance, not hand out
    // the Completed event that was being raised.
    EXPECT_EQ(sonarello_wait_event(player, 5000, &event), SONARELLO_E_DESTROYED);
    EXPECT_EQ(heard.events, 1);
    EXPECT_EQ(heard.destroyResult, SONARELLO_OK);
    EXPECT_EQ(sonarello_process_events(20), SONARELLO_OK);  // the deferred deletion runs here
    EXPECT_EQ(sonarello_get(player, SONARELLO_DISPID_ENABLED, nullptr), SONARELLO_E_DESTROYED);
}

TEST_F(Api, AWaitOnAnInstanceDestroyedMeanwhileEndsAtOnce) {
    // The host's own timer destroys the instance while the wait, which has no limit, runs.
    QTimer::singleShot(10, [this] { EXPECT_EQ(sonarello_destroy(player), SONARELLO_OK); });
    sonarello_event event{};
    // A limit of -1 never runs out, so only the destroy can end this wait; if it did not, the test
    // would hang rather than fail.
    EXPECT_EQ(sonarello_wait_event(player, -1, &event), SONARELLO_E_DESTROYED);
    ASSERT_EQ(sonarello_create(SONARELLO_PROG_ID, "", &player), SONARELLO_OK);  // for TearDown
}

// Every way in gives the one reason: a call on an instance, its destroy, a new instance and a turn.
TEST_F(Api, CallsFromAnotherThreadFail) {
    struct Case {
        const char* call;
        std::function<std::int32_t()> run;
    };
    sonarello_player* created = nullptr;
    const std::vector<Case> cases = {
        {"get", [this] { return sonarello_get(player, SONARELLO_DISPID_FILENAME, nullptr); }},
        {"destroy", [this] { return sonarello_destroy(player); }},
        {"create", [&created] { return sonarello_create(SONARELLO_PROG_ID, "", &created); }},
        {"process_events", [] { return sonarello_process_events(0); }},
    };
    for (const Case& c : cases) {
        std::int32_t code = 0;
        std::string reason;
        // The reason is read on the same thread, directly after the call, so it is the one this
        // call left there.
        std::thread other([&] {
            code = c.run();
            reason = sonarello_last_error();
        });
        // Besides ending the thread, the join makes its writes to code and reason visible here, so
        // neither needs a lock.
        other.join();
        EXPECT_EQ(code, SONARELLO_E_WRONG_THREAD) << c.call;
        EXPECT_EQ(
            reason,
            "called outside the instance thread, the thread of the Qt application, which stays the same "
            "for the life of the process")
            << c.call;
    }
    // The refused create wrote no handle, and the refused destroy left the fixture's instance
    // alive, as the next call shows.
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(sonarello_get(player, SONARELLO_DISPID_FILENAME, nullptr), SONARELLO_OK);
}

TEST_F(Api, WindowsNeedADisplayAndCannotOpenInsideACallback) {
    // The tests run on the offscreen platform: no display.
    EXPECT_EQ(sonarello_show_property_pages(player), SONARELLO_E_NO_DISPLAY);
    EXPECT_EQ(sonarello_show_about(player), SONARELLO_E_NO_DISPLAY);
    // About is a window call by its DISPID and its name too.
    EXPECT_EQ(sonarello_call(player, SONARELLO_DISPID_ABOUT, nullptr, 0, nullptr), SONARELLO_E_NO_DISPLAY);
    EXPECT_EQ(sonarello_call_by_name(player, "about", nullptr, 0, nullptr), SONARELLO_E_NO_DISPLAY);
    Heard heard;
    heard.aboutInside = true;
    ASSERT_EQ(sonarello_set_event_callback(player, hear, &heard), SONARELLO_OK);
    ASSERT_EQ(sonarello_call(player, SONARELLO_DISPID_RAISECOMPLETED, nullptr, 0, nullptr), SONARELLO_OK);
    // The same call gave SONARELLO_E_NO_DISPLAY outside the callback. Getting SONARELLO_E_BUSY
    // here shows that a running callback is noticed before the display is looked for.
    EXPECT_EQ(heard.aboutResult, SONARELLO_E_BUSY);
    void* widget = nullptr;
    EXPECT_EQ(sonarello_widget(player, &widget), SONARELLO_OK);
    EXPECT_NE(widget, nullptr);
}

TEST_F(Api, PlaybackMembersByNameByDispidAndTypedFunctionReachTheSameValues) {
    ASSERT_EQ(sonarello_set_tempo(player, 150), SONARELLO_OK) << sonarello_last_error();
    sonarello_value value{};
    ASSERT_EQ(sonarello_get_by_name(player, "tempo", &value), SONARELLO_OK);
    EXPECT_EQ(value.type, SONARELLO_INT32);
    EXPECT_EQ(value.number, 150);
    const sonarello_value forty = text("40");
    ASSERT_EQ(sonarello_put_by_name(player, "Volume", &forty), SONARELLO_OK);
    ASSERT_EQ(sonarello_get(player, SONARELLO_DISPID_VOLUME, &value), SONARELLO_OK);
    EXPECT_EQ(value.number, 40);
    // The last argument is a fade. Volume reads back as its target, 70, at once and not as some
    // value on the way from 40.
    ASSERT_EQ(sonarello_set_volume(player, 70, 1000), SONARELLO_OK);
    ASSERT_EQ(sonarello_get_by_name(player, "Volume", &value), SONARELLO_OK);
    EXPECT_EQ(value.number, 70);
    ASSERT_EQ(sonarello_set_loops(player, 3), SONARELLO_OK);
    ASSERT_EQ(sonarello_get(player, SONARELLO_DISPID_LOOPS, &value), SONARELLO_OK);
    EXPECT_EQ(value.number, 3);
    ASSERT_EQ(sonarello_set_text_events(player, 1), SONARELLO_OK);
    ASSERT_EQ(sonarello_get_by_name(player, "TextEvents", &value), SONARELLO_OK);
    EXPECT_EQ(value.type, SONARELLO_BOOLEAN);
    EXPECT_EQ(value.number, SONARELLO_TRUE);
    // Holds properties and methods alike, since both kinds share one set of names and DISPIDs.
    const struct {
        const char* name;
        std::int32_t dispid;
    } members[] = {{"Position", SONARELLO_DISPID_POSITION}, {"Length", SONARELLO_DISPID_LENGTH},
                   {"Volume", SONARELLO_DISPID_VOLUME},     {"Tempo", SONARELLO_DISPID_TEMPO},
                   {"Loops", SONARELLO_DISPID_LOOPS},       {"TextEvents", SONARELLO_DISPID_TEXTEVENTS},
                   {"Pause", SONARELLO_DISPID_PAUSE},       {"Resume", SONARELLO_DISPID_RESUME},
                   {"Seek", SONARELLO_DISPID_SEEK},         {"SetVolume", SONARELLO_DISPID_SETVOLUME},
                   {"Render", SONARELLO_DISPID_RENDER},     {"FileName", SONARELLO_DISPID_FILENAME}};
    for (const auto& member : members) {
        std::int32_t dispid = 0;
        ASSERT_EQ(sonarello_dispid_of(player, member.name, &dispid), SONARELLO_OK) << member.name;
        EXPECT_EQ(dispid, member.dispid) << member.name;
    }
    // Nothing plays: no position to leave, none to move.
    std::int32_t position = -1;
    ASSERT_EQ(sonarello_position(player, &position), SONARELLO_OK);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(sonarello_call_by_name(player, "Pause", nullptr, 0, nullptr), SONARELLO_E_FAILED);
    EXPECT_STREQ(sonarello_last_error(), "nothing of this instance plays; MidiPlay first");
    EXPECT_EQ(sonarello_resume(player), SONARELLO_E_FAILED);
    sonarello_value seekTo = int32(10);
    EXPECT_EQ(sonarello_call(player, SONARELLO_DISPID_SEEK, &seekTo, 1, nullptr), SONARELLO_E_FAILED);
    // The start value shows that a failed call leaves the place alone. position above differs: it
    // was written, because asking for the position succeeds even when nothing plays.
    std::int32_t length = -1;
    EXPECT_EQ(sonarello_length(player, &length), SONARELLO_E_FAILED);  // no FileName
    EXPECT_EQ(length, -1);
}

TEST_F(Api, PlaybackArgumentErrorsNameTheirRange) {
    sonarello_value word = text("fast");
    // Every call has already run when the loop below compares the codes. The ranges are tried one
    // step outside: 101 and -1 for a volume of 0 to 100, 24 and 401 for a tempo of 25 to 400, and
    // -2 for loops, where -1 is still allowed.
    const struct {
        const char* what;
        std::int32_t code;
        std::int32_t expected;
    } cases[] = {
        {"volume over", sonarello_set_volume(player, 101, 0), SONARELLO_E_INVALID_ARGUMENT},
        {"volume under", sonarello_set_volume(player, -1, 0), SONARELLO_E_INVALID_ARGUMENT},
        {"fade", sonarello_set_volume(player, 50, -5), SONARELLO_E_INVALID_ARGUMENT},
        {"tempo under", sonarello_set_tempo(player, 24), SONARELLO_E_INVALID_ARGUMENT},
        {"tempo over", sonarello_set_tempo(player, 401), SONARELLO_E_INVALID_ARGUMENT},
        {"loops", sonarello_set_loops(player, -2), SONARELLO_E_INVALID_ARGUMENT},
        {"seek", sonarello_seek(player, -1), SONARELLO_E_INVALID_ARGUMENT},
        {"position place", sonarello_position(player, nullptr), SONARELLO_E_INVALID_ARGUMENT},
        {"length place", sonarello_length(player, nullptr), SONARELLO_E_INVALID_ARGUMENT},
        {"render path", sonarello_render(player, nullptr), SONARELLO_E_INVALID_ARGUMENT},
        {"render empty", sonarello_render(player, ""), SONARELLO_E_INVALID_ARGUMENT},
        {"bank", sonarello_set_sound_font(nullptr), SONARELLO_E_INVALID_ARGUMENT},
        {"tempo text", sonarello_put_by_name(player, "Tempo", &word), SONARELLO_E_TYPE_MISMATCH},
        {"seek count", sonarello_call(player, SONARELLO_DISPID_SEEK, nullptr, 0, nullptr),
         SONARELLO_E_ARGUMENT_COUNT},
        {"get of a method", sonarello_get(player, SONARELLO_DISPID_PAUSE, nullptr), SONARELLO_E_WRONG_KIND},
        {"put of a get", sonarello_put(player, SONARELLO_DISPID_POSITION, &word), SONARELLO_E_WRONG_KIND},
        {"no such DISPID", sonarello_get(player, 0x68040099, nullptr), SONARELLO_E_UNKNOWN_MEMBER},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.code, c.expected) << c.what;
    }
    // Holds functions and not finished codes as above, because there is only one last error: each
    // call has to run right before its own text is compared.
    const struct {
        const char* what;
        std::function<std::int32_t()> call;
        const char* reason;
    } reasons[] = {
        {"volume", [&] { return sonarello_set_volume(player, 101, 0); },
         "Volume must be 0 to 100 (percent), got 101"},
        {"tempo", [&] { return sonarello_set_tempo(player, 401); },
         "Tempo must be 25 to 400 (percent), got 401"},
        {"loops", [&] { return sonarello_set_loops(player, -2); },
         "Loops must be -1 (no loop points), 0 (without end) or more, got -2"},
        {"seek", [&] { return sonarello_seek(player, -1); }, "Seek's Milliseconds must be 0 or more, got -1"},
    };
    for (const auto& r : reasons) {
        EXPECT_EQ(r.call(), SONARELLO_E_INVALID_ARGUMENT) << r.what;
        EXPECT_STREQ(sonarello_last_error(), r.reason);
    }
    sonarello_value value{};
    ASSERT_EQ(sonarello_get(player, SONARELLO_DISPID_TEMPO, &value), SONARELLO_OK);
    EXPECT_EQ(value.number, 100);  // refused values leave the kept one
    ASSERT_EQ(sonarello_set_loops(player, 0), SONARELLO_OK);
    const sonarello_value song = text("/tmp/song.mid");
    // Loops of 0 is valid for playing but would make a rendered file endless. A file name is set
    // first, so that a missing name cannot be the reason for the refusal.
    ASSERT_EQ(sonarello_put(player, SONARELLO_DISPID_FILENAME, &song), SONARELLO_OK);
    EXPECT_EQ(sonarello_render(player, "/tmp/endless.wav"), SONARELLO_E_INVALID_ARGUMENT);
    EXPECT_STREQ(sonarello_last_error(), "Render needs a finite Loops: 0 plays without end");
}

TEST_F(Api, PlaybackControlsRefuseAnotherInstancesSong) {
    Heard heard;
    ASSERT_NO_FATAL_FAILURE(playAMissingFile(heard));  // its song, failed, until its MidiStop

    sonarello_player* other = nullptr;
    ASSERT_EQ(sonarello_create(SONARELLO_PROG_ID, "", &other), SONARELLO_OK);
    std::int32_t position = -1;
    sonarello_value volume = int32(20);
    // other is alive and its arguments are in range, so ownership of the song is the only thing
    // against these calls.
    const std::int32_t codes[] = {
        sonarello_pause(other),
        sonarello_resume(other),
        sonarello_seek(other, 100),
        sonarello_position(other, &position),
        sonarello_set_volume(other, 30, 0),
        sonarello_set_tempo(other, 50),
        sonarello_put_by_name(other, "Volume", &volume),
        sonarello_call_by_name(other, "Pause", nullptr, 0, nullptr),
    };
    for (std::size_t i = 0; i < std::size(codes); ++i) {
        EXPECT_EQ(codes[i], SONARELLO_E_FAILED) << "call " << i;
    }
    // This is the reason left by the last call in the list, Pause by name.
    EXPECT_STREQ(sonarello_last_error(),
                 "another instance plays the song; only the instance that started it controls it");
    EXPECT_EQ(position, -1);
    sonarello_value kept{};
    ASSERT_EQ(sonarello_get(other, SONARELLO_DISPID_VOLUME, &kept), SONARELLO_OK);
    // Neither the refused 30 nor the refused 20 was kept for later: a refused volume does not
    // become the instance's own setting.
    EXPECT_EQ(kept.number, 100);
    // Loops belong to the instance's next play, not to the song: kept.
    EXPECT_EQ(sonarello_set_loops(other, 2), SONARELLO_OK);
    // The owner reaches the service, which has no file open under the song's name.
    EXPECT_EQ(sonarello_pause(player), SONARELLO_E_FAILED);
    // The owner gets the same code as the other instance did, so only the text tells the two
    // failures apart. Just a part of it is compared, because the service's refusal is only one
    // piece of the message.
    EXPECT_NE(std::string(sonarello_last_error()).find("the music service refused it"), std::string::npos)
        << sonarello_last_error();
    EXPECT_EQ(sonarello_destroy(other), SONARELLO_OK);
}

TEST_F(Api, ProcessSoundFontIsSetOnTheInstanceThreadOnly) {
    // The call names no instance: the setting belongs to the process and reaches beyond this test.
    // The last accepted call here decides what later tests in the same run find.
    EXPECT_EQ(sonarello_set_sound_font("/usr/share/sounds/sf2/none.sf2"), SONARELLO_OK);
    EXPECT_EQ(sonarello_set_sound_font(""), SONARELLO_OK);
    std::int32_t code = 0;
    std::thread other([&] { code = sonarello_set_sound_font(""); });
    other.join();
    EXPECT_EQ(code, SONARELLO_E_WRONG_THREAD);
}

TEST(ApiVersion, IsTheHeadersVersion) {
    // The three start values differ from the expected 3, 2 and 0, so a number that is not written
    // cannot pass by chance. This is a plain TEST because these calls need no instance.
    std::int32_t major = 0;
    std::int32_t minor = -1;
    std::int32_t patch = -1;
    EXPECT_STREQ(sonarello_version(&major, &minor, &patch), "3.2.0");
    EXPECT_EQ(major, SONARELLO_VERSION_MAJOR);
    EXPECT_EQ(minor, SONARELLO_VERSION_MINOR);
    EXPECT_EQ(patch, SONARELLO_VERSION_PATCH);
    EXPECT_STREQ(sonarello_error_name(12345), "");
}

}  // namespace
