// The library under a stale X display: DISPLAY names a server that does not answer, as ssh, cron
// and containers leave it. Qt would end the process there; the library plays offscreen instead.
#include <gtest/gtest.h>
#include <sonarello/sonarello.h>

#include <QFile>
#include <QTemporaryDir>

#include "display_test_support.h"

namespace {

TEST(StaleDisplay, InstancePlaysOffscreenAndItsWindowCallsSayNoDisplay) {
    components::testing::nameAStaleXDisplay();
    sonarello_player* player = nullptr;
    ASSERT_EQ(sonarello_create(SONARELLO_PROG_ID, nullptr, &player), SONARELLO_OK) << sonarello_last_error();
    EXPECT_EQ(sonarello_show_about(player), SONARELLO_E_NO_DISPLAY);
    EXPECT_EQ(sonarello_show_property_pages(player), SONARELLO_E_NO_DISPLAY);
    EXPECT_EQ(sonarello_call_by_name(player, "About", nullptr, 0, nullptr), SONARELLO_E_NO_DISPLAY);
    // The MIDI service runs and its answer comes back as an event.
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("broken.mid")).toUtf8();
    QFile file(QString::fromUtf8(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("MThd\x00\x00\x00\x06\x00", 9));
    file.close();
    const sonarello_value name{SONARELLO_TEXT, 0, path.constData()};
    ASSERT_EQ(sonarello_put(player, SONARELLO_DISPID_FILENAME, &name), SONARELLO_OK);
    ASSERT_EQ(sonarello_call(player, SONARELLO_DISPID_MIDIPLAY, nullptr, 0, nullptr), SONARELLO_OK);
    sonarello_event event{};
    ASSERT_EQ(sonarello_wait_event(player, 5000, &event), SONARELLO_OK) << sonarello_last_error();
    EXPECT_STREQ(event.name, "MidiError");
    ASSERT_EQ(event.argc, 2);
    EXPECT_EQ(event.args[0].number, 353);
    EXPECT_EQ(sonarello_destroy(player), SONARELLO_OK);
}

}  // namespace
