/*
 * Tests the library inside a process that has made its own Qt application first. With a
 * QApplication the library uses that object and its events arrive while the host's loop runs; with
 * a bare QCoreApplication creating a player is refused and the handle stays null.
 */
#include <gtest/gtest.h>
#include <sonarello/sonarello.h>

#include <QApplication>
#include <QTimer>

namespace {

void countCompleted(void* userData, sonarello_player*, std::int32_t id, const char*, sonarello_value*,
                    std::int32_t) {
    if (id == SONARELLO_EVENT_COMPLETED) {
        ++*static_cast<int*>(userData);
    }
}

// The command line a host's application is made with.
struct CommandLine {
    int argc = 1;
    char name[5] = "host";
    char* argv[2] = {name, nullptr};
};

// A Qt host: its application stays the one, and events arrive inside its own loop.
TEST(OwnApplication, EventsArriveInTheHostsLoop) {
    CommandLine line;
    QApplication app(line.argc, line.argv);
    sonarello_player* player = nullptr;
    ASSERT_EQ(sonarello_create(SONARELLO_PROG_ID, "", &player), SONARELLO_OK) << sonarello_last_error();
    EXPECT_EQ(QCoreApplication::instance(), &app);
    int completed = 0;
    ASSERT_EQ(sonarello_set_event_callback(player, countCompleted, &completed), SONARELLO_OK);
    // Posted, so the call runs once exec() has started. The second timer ends the loop after 100
    // ms in either case, so a missing event fails the count instead of hanging the test.
    QTimer::singleShot(
        0, [player] { sonarello_call(player, SONARELLO_DISPID_RAISECOMPLETED, nullptr, 0, nullptr); });
    QTimer::singleShot(100, &app, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_EQ(completed, 1);
    // The callback does not use the event up: it is still queued, and a wait of 0 ms finds it.
    sonarello_event event{};
    EXPECT_EQ(sonarello_wait_event(player, 0, &event), SONARELLO_OK);
    EXPECT_EQ(event.id, SONARELLO_EVENT_COMPLETED);
    EXPECT_EQ(sonarello_destroy(player), SONARELLO_OK);
}

TEST(OwnApplication, ACoreApplicationCannotHostWidgets) {
    CommandLine line;
    QCoreApplication app(line.argc, line.argv);
    sonarello_player* player = nullptr;
    EXPECT_EQ(sonarello_create(SONARELLO_PROG_ID, "", &player), SONARELLO_E_NO_APPLICATION);
    EXPECT_EQ(player, nullptr);
}

}  // namespace
