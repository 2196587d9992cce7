/*
 * Exercises the C++ classes of sonarello.hpp, from the implicit conversions of Value up to the
 * handlers and playback controls of Player. Tests that need an instance make their own Player,
 * drive it by member name or DISPID, and read the outcome back through get, the event queue or a
 * thrown Error. RaiseError and RaiseCompleted raise events on demand, so the event tests need no
 * song to play. Handlers run inside the call that raises the event, so their effects can be
 * checked right after it, while waitEvent takes out what was queued.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <sonarello/sonarello.hpp>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Other arithmetic types stay 32-bit integers, not ambiguous between the integer and the Boolean.
static_assert(std::is_convertible_v<long, sonarello::Value>);
static_assert(std::is_convertible_v<unsigned, sonarello::Value>);
static_assert(std::is_convertible_v<std::int16_t, sonarello::Value>);

// Each row builds a Value by implicit conversion, as a caller's argument would, and compares the C
// struct that raw() gives. The rows that matter most are the near misses: true must not turn into
// the integer 1, and a null char pointer must not turn into a text.
TEST(CppLayer, ValuesTakeTheCTypeOfWhatTheyAreMadeFrom) {
    const char* const noText = nullptr;
    struct Case {
        const char* what;
        sonarello::Value value;
        std::int32_t type;
        std::int32_t number;
        const char* text;  // raw().text, nullptr for a value that is not a text
    };
    const Case cases[] = {
        {"true", true, SONARELLO_BOOLEAN, SONARELLO_TRUE, nullptr},
        {"false", false, SONARELLO_BOOLEAN, SONARELLO_FALSE, nullptr},
        {"Value::boolean(true)", sonarello::Value::boolean(true), SONARELLO_BOOLEAN, SONARELLO_TRUE, nullptr},
        {"1", 1, SONARELLO_INT32, 1, nullptr},
        {"a long", 2000L, SONARELLO_INT32, 2000, nullptr},
        {"a char", 'A', SONARELLO_INT32, 65, nullptr},
        {"int16", sonarello::Value::int16(-5), SONARELLO_INT16, -5, nullptr},
        {"a literal", "song.mid", SONARELLO_TEXT, 0, "song.mid"},
        {"an empty text", "", SONARELLO_TEXT, 0, ""},
        {"a null pointer", noText, SONARELLO_EMPTY, 0, nullptr},
        {"nullptr", nullptr, SONARELLO_EMPTY, 0, nullptr},
        {"nothing", {}, SONARELLO_EMPTY, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the checks below are the same lines for every
        // row.
        SCOPED_TRACE(c.what);
        const sonarello_value raw = c.value.raw();
        EXPECT_EQ(raw.type, c.type);
        EXPECT_EQ(raw.number, c.number);
        // A null expected text and an empty one are different cases: the row with "" must give a
        // pointer to an empty text, not a null pointer.
        if (c.text == nullptr) {
            EXPECT_EQ(raw.text, nullptr);
        } else {
            ASSERT_NE(raw.text, nullptr);
            EXPECT_STREQ(raw.text, c.text);
        }
    }
}

TEST(CppLayer, ABoolReachesTheComponentAsABoolean) {
    // A Boolean converts to a number as its 16-bit value, True to -1; the number 1 would stay 1.
    sonarello::Player player;
    player.put("PlayFrom", true);
    EXPECT_EQ(player.get("PlayFrom").toInt(), -1);
    // Written by name and read by DISPID: both ways reach the same property, and a Boolean
    // property keeps its type instead of coming back as a number.
    player.put("Repeat", true);
    const sonarello::Value repeat = player.get(SONARELLO_DISPID_REPEAT);
    EXPECT_EQ(repeat.type(), SONARELLO_BOOLEAN);
    EXPECT_TRUE(repeat.toBool());
    // A null pointer is no text: an empty value, which a text property refuses.
    player.put("FileName", "song.mid");
    try {
        // The cast picks the conversion from const char*, which has to look at the pointer at run
        // time; a bare nullptr has a type of its own and would not test that.
        player.put("FileName", static_cast<const char*>(nullptr));
        FAIL() << "a null pointer was taken as a file name";
    } catch (const sonarello::Error& error) {
        EXPECT_EQ(error.code(), SONARELLO_E_TYPE_MISMATCH);
    }
    // The refused put must leave the earlier value in place.
    EXPECT_EQ(player.get("FileName").text(), "song.mid");
}

TEST(CppLayer, VersionDispidsAndErrorNamesComeFromTheLibrary) {
    // The macros are fixed when this test is compiled, version() answers at run time, so a header
    // and a library of different versions fail here.
    EXPECT_EQ(sonarello::version(), std::to_string(SONARELLO_VERSION_MAJOR) + "." +
                                        std::to_string(SONARELLO_VERSION_MINOR) + "." +
                                        std::to_string(SONARELLO_VERSION_PATCH));
    const sonarello::Player player;
    // Names are found whatever their case: midiplay finds MidiPlay.
    EXPECT_EQ(player.dispidOf("midiplay"), SONARELLO_DISPID_MIDIPLAY);
    EXPECT_EQ(player.dispidOf("About"), SONARELLO_DISPID_ABOUT);
    try {
        (void)player.dispidOf("Balance");
        FAIL() << "an unknown member had a DISPID";
    } catch (const sonarello::Error& error) {
        EXPECT_EQ(error.code(), SONARELLO_E_UNKNOWN_MEMBER);
        EXPECT_EQ(error.name(), "SONARELLO_E_UNKNOWN_MEMBER");
    }
    EXPECT_NE(player.widget(), nullptr);
    EXPECT_EQ(player.soundFont(), "") << "nothing has opened yet";
    // Has no result to check; an exception from it would fail the test.
    sonarello::processEvents(0ms);
}

TEST(CppLayer, MembersByNameOrDispidAndSettingsAcrossInstances) {
    // Declared outside the block because the text has to outlive the player that wrote it.
    std::string settings;
    {
        sonarello::Player player(SONARELLO_PROG_ID, std::string());
        player.put("FileName", "/music/song.mid");
        player.put(SONARELLO_DISPID_REPEAT, sonarello::Value::boolean(true));
        player.put("PlayTo", 2000);
        // Set by name and read by DISPID here, the other way round for Repeat on the next line.
        EXPECT_EQ(player.get(SONARELLO_DISPID_FILENAME).text(), "/music/song.mid");
        EXPECT_TRUE(player.get("Repeat").toBool());
        EXPECT_EQ(player.call("MidiStop").toInt(), 0);
        settings = player.saveSettings();
    }
    // The first player is gone by now, so the values can come only from the settings text. This
    // instance is asked for by class id, the first by program id; both have to name the same
    // component.
    const sonarello::Player restored(SONARELLO_CLASS_ID, settings);
    EXPECT_EQ(restored.get("FileName").text(), "/music/song.mid");
    EXPECT_EQ(restored.get(SONARELLO_DISPID_PLAYTO).toInt(), 2000);
}

// Follows one event through its three stages. The handler hears 7 and "seven", its changes to args
// come back in the caller's vector, and the queued copy holds the changed values too.
TEST(CppLayer, HandlerChangesByReferenceArgumentsAndTheQueueKeepsThem) {
    sonarello::Player player(SONARELLO_PROG_ID, std::string());
    std::vector<std::string> heard;
    player.onEvent([&](const sonarello::Event& event, std::vector<sonarello::Value>& args) {
        // Reads event.args, the values as raised, before args is changed below.
        heard.push_back(event.name + " " + std::to_string(event.args.at(0).toInt()) + " " +
                        event.args.at(1).text());
        args[0] = 8;
        args[1] = std::string("eight, a text longer than the one it replaces");
    });
    std::vector<sonarello::Value> args{7, "seven"};
    player.call(SONARELLO_DISPID_RAISEERROR, args);
    // No events are processed between the call and this check, so it also shows that the handler
    // ran before call returned.
    EXPECT_EQ(heard, std::vector<std::string>{"MidiError 7 seven"});
    EXPECT_EQ(args[0].toInt(), 8);
    EXPECT_EQ(args[1].text(), "eight, a text longer than the one it replaces");
    const std::optional<sonarello::Event> queued = player.waitEvent(1s);
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->id, SONARELLO_EVENT_MIDIERROR);
    EXPECT_EQ(queued->args.at(1).text(), "eight, a text longer than the one it replaces");
    // One raise queues one event; a second one here would mean it was queued both before and after
    // the handler.
    EXPECT_FALSE(player.waitEvent(20ms));
}

TEST(CppLayer, AnEventRaisedInsideAHandlerIsQueuedBeforeTheOneBeingHandled) {
    sonarello::Player player;
    player.onEvent([&](const sonarello::Event& event, std::vector<sonarello::Value>& /*args*/) {
        // Answers MidiError only. The Completed raised here enters this same handler again and
        // must not raise another.
        if (event.id == SONARELLO_EVENT_MIDIERROR) {
            player.call(SONARELLO_DISPID_RAISECOMPLETED);
        }
    });
    std::vector<sonarello::Value> args{7, "seven"};
    player.call("RaiseError", args);
    std::vector<std::string> queued;
    // Empties the queue without waiting; the loop ends at the first empty optional.
    while (const std::optional<sonarello::Event> event = player.waitEvent(0ms)) {
        queued.push_back(event->name);
    }
    // An event is queued after its handler returns. MidiError is raised first, but its handler is
    // still running when Completed is raised, handled and queued, so Completed comes out first.
    EXPECT_EQ(queued, (std::vector<std::string>{"Completed", "MidiError"}));
}

TEST(CppLayer, TheWakeupHandlerRunsOnceTheEventIsQueued) {
    sonarello::Player player;
    std::vector<std::string> woken;
    player.onWakeup([&] {
        // Takes the event out of the queue, so the last check of this test can find only the
        // second Completed.
        const std::optional<sonarello::Event> queued = player.waitEvent(0ms);
        woken.push_back(queued ? queued->name : "(nothing queued)");
    });
    player.call("RaiseCompleted");
    EXPECT_EQ(woken, std::vector<std::string>{"Completed"});
    // An empty function removes the handler. The next event no longer wakes anything, so woken
    // stays at one entry, but it is still queued.
    player.onWakeup({});
    player.call("RaiseCompleted");
    EXPECT_EQ(woken.size(), 1U);
    EXPECT_EQ(player.waitEvent(0ms)->name, "Completed");
}

TEST(CppLayer, AHandlerTheLibraryRefusesLeavesTheOldOneSetAndAlive) {
    sonarello::Player player;
    std::vector<std::string> heard;
    player.onEvent([&](const sonarello::Event& /*event*/, std::vector<sonarello::Value>& /*args*/) {
        heard.emplace_back("first");
    });
    // Handlers may be set only from the player's own thread, so this attempt must throw
    // SONARELLO_E_WRONG_THREAD.
    std::thread other([&] {
        try {
            player.onEvent([&](const sonarello::Event& /*event*/, std::vector<sonarello::Value>& /*args*/) {
                heard.emplace_back("refused");
            });
            // Reached only if the call was not refused; the extra entry then fails the comparison
            // at the end.
            heard.emplace_back("set from another thread");
        } catch (const sonarello::Error& error) {
            EXPECT_EQ(error.code(), SONARELLO_E_WRONG_THREAD);
        }
    });
    // heard is shared with the thread without a lock, so it is read only after the join.
    other.join();
    player.call("RaiseCompleted");
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

TEST(CppLayer, AHandlerThatReplacesItselfStillHandsBackItsChanges) {
    sonarello::Player player;
    int calls = 0;
    player.onEvent([&](const sonarello::Event& /*event*/, std::vector<sonarello::Value>& args) {
        ++calls;
        player.onEvent({});  // frees the handler that is running
        args[1] = std::string("changed by a handler that is gone, in a text too long to sit inline");
    });
    std::vector<sonarello::Value> args{7, "seven"};
    player.call(SONARELLO_DISPID_RAISEERROR, args);
    EXPECT_EQ(args[1].text(), "changed by a handler that is gone, in a text too long to sit inline");
    // No handler is set any more, so this raise must leave calls at 1.
    player.call(SONARELLO_DISPID_RAISEERROR, args);
    EXPECT_EQ(calls, 1);

    // Replaced by another handler from inside its own call: the next event goes to that one.
    std::vector<std::string> heard;
    player.onEvent([&](const sonarello::Event& /*event*/, std::vector<sonarello::Value>& /*args*/) {
        heard.emplace_back("first");
        player.onEvent([&](const sonarello::Event& /*event*/, std::vector<sonarello::Value>& /*args*/) {
            heard.emplace_back("second");
        });
        heard.emplace_back("first, after replacing itself");
    });
    // The first raise adds two entries, one on each side of the replacement; the second raise
    // reaches the inner handler and adds "second".
    player.call("RaiseCompleted");
    player.call("RaiseCompleted");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first, after replacing itself", "second"}));
}

TEST(CppLayer, FailuresThrowWithTheirCodeAndAMovedFromPlayerOwnsNothing) {
    sonarello::Player player(SONARELLO_PROG_ID, std::string());
    try {
        player.get("Balance");
        FAIL() << "an unknown member read";
    } catch (const sonarello::Error& error) {
        EXPECT_EQ(error.code(), SONARELLO_E_UNKNOWN_MEMBER);
        EXPECT_STREQ(error.what(), "no member named Balance");
    }
    sonarello::Player moved(std::move(player));
    EXPECT_EQ(player.handle(), nullptr);  // NOLINT(bugprone-use-after-move): what a move leaves
    EXPECT_THROW((void)player.soundFont(), sonarello::Error);  // NOLINT(bugprone-use-after-move)
    // The instance went over to moved and still answers there.
    EXPECT_EQ(moved.call("MidiStop").toInt(), 0);
    // A failed creation throws from the constructor, so no Player without an instance comes out of
    // it.
    EXPECT_THROW(sonarello::Player("NoSuch.Thing"), sonarello::Error);
}

TEST(CppLayer, PlaybackControlsWrapTheirCFunctions) {
    sonarello::Player player;
    player.setTempo(150);
    player.setVolume(40, 2s);
    player.setLoops(2);
    player.setTextEvents(true);
    // Each setter is checked through the property it is meant to change. Volume reads 40 at once
    // although a fade of two seconds was asked for.
    EXPECT_EQ(player.get("Tempo").raw().number, 150);
    EXPECT_EQ(player.get(SONARELLO_DISPID_VOLUME).raw().number, 40);
    EXPECT_EQ(player.get("Loops").raw().number, 2);
    EXPECT_EQ(player.get("TextEvents").raw().number, SONARELLO_TRUE);
    EXPECT_EQ(player.position(), 0ms);  // nothing plays
    sonarello::setSoundFont("");
    // Calls that must fail, with code and message. Out-of-range arguments give
    // SONARELLO_E_INVALID_ARGUMENT; calls that lack a playing song or a FileName give
    // SONARELLO_E_FAILED.
    const struct {
        const char* what;
        std::function<void()> call;
        std::int32_t code;
        const char* reason;
    } cases[] = {
        {"pause", [&] { player.pause(); }, SONARELLO_E_FAILED,
         "nothing of this instance plays; MidiPlay first"},
        {"resume", [&] { player.resume(); }, SONARELLO_E_FAILED,
         "nothing of this instance plays; MidiPlay first"},
        {"seek", [&] { player.seek(-5ms); }, SONARELLO_E_INVALID_ARGUMENT,
         "Seek's Milliseconds must be 0 or more, got -5"},
        {"tempo", [&] { player.setTempo(10); }, SONARELLO_E_INVALID_ARGUMENT,
         "Tempo must be 25 to 400 (percent), got 10"},
        {"length", [&] { (void)player.length(); }, SONARELLO_E_FAILED,
         "FileName is empty: no song to measure"},
        {"render", [&] { player.render("/tmp/never.wav"); }, SONARELLO_E_FAILED,
         "FileName is empty: no song to render"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            // ADD_FAILURE does not leave the test as FAIL would, so the remaining rows still run.
            ADD_FAILURE() << "no exception";
        } catch (const sonarello::Error& error) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_STREQ(error.what(), c.reason);
        }
    }
}

}  // namespace
