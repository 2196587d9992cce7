#include <gtest/gtest.h>

#include <chrono>
#include <sonarello/sonarello.hpp>

namespace {

using namespace std::chrono_literals;

TEST(CppLayer, MembersByNameOrDispidAndSettingsAcrossInstances) {
    std::string settings;
    {
        sonarello::Player player(SONARELLO_PROG_ID, std::string());
        player.put("FileName", "/music/song.mid");
        player.put(SONARELLO_DISPID_REPEAT, sonarello::Value::boolean(true));
        player.put("PlayTo", 2000);
        EXPECT_EQ(player.get(SONARELLO_DISPID_FILENAME).text(), "/music/song.mid");
        EXPECT_TRUE(player.get("Repeat").toBool());
        EXPECT_EQ(player.call("MidiStop").toInt(), 0);
        settings = player.saveSettings();
    }
    const sonarello::Player restored(SONARELLO_CLASS_ID, settings);
    EXPECT_EQ(restored.get("FileName").text(), "/music/song.mid");
    EXPECT_EQ(restored.get(SONARELLO_DISPID_PLAYTO).toInt(), 2000);
}

TEST(CppLayer, HandlerChangesByReferenceArgumentsAndTheQueueKeepsThem) {
    sonarello::Player player(SONARELLO_PROG_ID, std::string());
    std::vector<std::string> heard;
    player.onEvent([&](const sonarello::Event& event, std::vector<sonarello::Value>& args) {
        heard.push_back(event.name + " " + std::to_string(event.args.at(0).toInt()) + " " +
                        event.args.at(1).text());
        args[0] = 8;
        args[1] = std::string("eight, a text longer than the one it replaces");
    });
    std::vector<sonarello::Value> args{7, "seven"};
    player.call(SONARELLO_DISPID_RAISEERROR, args);
    EXPECT_EQ(heard, std::vector<std::string>{"MidiError 7 seven"});
    EXPECT_EQ(args[0].toInt(), 8);
    EXPECT_EQ(args[1].text(), "eight, a text longer than the one it replaces");
    const std::optional<sonarello::Event> queued = player.waitEvent(1s);
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->id, SONARELLO_EVENT_MIDIERROR);
    EXPECT_EQ(queued->args.at(1).text(), "eight, a text longer than the one it replaces");
    EXPECT_FALSE(player.waitEvent(20ms));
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
    player.call(SONARELLO_DISPID_RAISEERROR, args);
    EXPECT_EQ(calls, 1);
}

TEST(CppLayer, FailuresThrowWithTheirCodeAndAMovedFromPlayerOwnsNothing) {
    sonarello::Player player(SONARELLO_PROG_ID, std::string());
    try {
        player.get("Volume");
        FAIL() << "an unknown member read";
    } catch (const sonarello::Error& error) {
        EXPECT_EQ(error.code(), SONARELLO_E_UNKNOWN_MEMBER);
        EXPECT_STREQ(error.what(), "no member named Volume");
    }
    sonarello::Player moved(std::move(player));
    EXPECT_EQ(player.handle(), nullptr);  // NOLINT(bugprone-use-after-move): what a move leaves
    EXPECT_EQ(moved.call("MidiStop").toInt(), 0);
    EXPECT_THROW(sonarello::Player("NoSuch.Thing"), sonarello::Error);
}

}  // namespace
