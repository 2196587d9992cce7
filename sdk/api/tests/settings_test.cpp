#include <gtest/gtest.h>
#include <sonarello/sonarello.h>

#include <string>

namespace {

// A settings text may hold 1 MiB, as a settings file may.
constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;

TEST(ApiSettings, TextPastTheLimitFailsWithTheReason) {
    std::string text(kMaxSettingsBytes + 1, '\n');  // blank lines: good settings, were they fewer
    sonarello_player* player = nullptr;
    EXPECT_EQ(sonarello_create(SONARELLO_PROG_ID, text.c_str(), &player), SONARELLO_E_SETTINGS);
    EXPECT_EQ(player, nullptr);
    EXPECT_STREQ(sonarello_last_error(),
                 "settings, 1048577 bytes, more than the 1048576 a settings text may hold");
    text.pop_back();
    ASSERT_EQ(sonarello_create(SONARELLO_PROG_ID, text.c_str(), &player), SONARELLO_OK)
        << sonarello_last_error();
    EXPECT_EQ(sonarello_destroy(player), SONARELLO_OK);
}

}  // namespace
