/*
 * Pins the exact text of the clocks and the progress line, for whole songs and for ranges that
 * start later. The expected strings fix the rounding as well: seconds and bar characters are both
 * cut down, never rounded up.
 */
#include "progress.h"

#include <gtest/gtest.h>

namespace sonarello_play {
namespace {

TEST(PlayProgress, ClockAndBar) {
    EXPECT_EQ(clockText(0), "0:00");
    EXPECT_EQ(clockText(65'999), "1:05");
    EXPECT_EQ(clockText(600'000), "10:00");
    EXPECT_EQ(clockText(std::nullopt), "--:--");
    EXPECT_EQ(progressLine(5000, {0, 10000}, false, 10), "[#####-----] 0:05 / 0:10");
    // Past the end the bar stops at full while the clock runs on.
    EXPECT_EQ(progressLine(12000, {0, 10000}, true, 4), "[####] 0:12 / 0:10 (paused)");
    EXPECT_EQ(progressLine(3000, {0, std::nullopt}, false, 4), "[----] 0:03 / --:--");
    // An empty range must not divide by zero.
    EXPECT_EQ(progressLine(std::nullopt, {0, 0}, false, 2), "[--] --:-- / 0:00");
}

TEST(PlayProgress, CountsTheRangePlayedNotTheWholeSong) {
    // For 1500 in 1000 to 4000, 500 of 3000 ms are played: 500 * 6 / 3000 fills 1 character, and
    // half a second shows as 0:00.
    const struct {
        std::optional<std::int32_t> position;
        PlayRange range;
        const char* line;  // a bar of 6
    } cases[] = {
        {1000, {1000, 4000}, "[------] 0:00 / 0:03"},
        {2500, {1000, 4000}, "[###---] 0:01 / 0:03"},
        {4000, {1000, 4000}, "[######] 0:03 / 0:03"},
        {2500, {0, 2500}, "[######] 0:02 / 0:02"},
        {1250, {0, 2500}, "[###---] 0:01 / 0:02"},
        {61'000, {60'000, 125'000}, "[------] 0:01 / 1:05"},
        // The position a loop went back to, and 0 while nothing plays yet.
        {1500, {1000, 4000}, "[#-----] 0:00 / 0:03"},
        {0, {1000, 4000}, "[------] 0:00 / 0:03"},
        {5000, {2000, std::nullopt}, "[------] 0:03 / --:--"},
        {std::nullopt, {1000, 4000}, "[------] --:-- / 0:03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(progressLine(c.position, c.range, false, 6), c.line);
        // The clocks start at index 9, after 6 bar characters, two brackets and a space.
        EXPECT_EQ(rangeClock(c.position, c.range), std::string(c.line).substr(9));
    }
}

}  // namespace
}  // namespace sonarello_play
