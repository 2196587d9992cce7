#include "progress.h"

#include <gtest/gtest.h>

namespace sonarello_play {
namespace {

TEST(PlayProgress, ClockAndBar) {
    EXPECT_EQ(clockText(0), "0:00");
    EXPECT_EQ(clockText(65'999), "1:05");
    EXPECT_EQ(clockText(600'000), "10:00");
    EXPECT_EQ(clockText(std::nullopt), "--:--");
    EXPECT_EQ(progressLine(5000, 10000, false, 10), "[#####-----] 0:05 / 0:10");
    EXPECT_EQ(progressLine(12000, 10000, true, 4), "[####] 0:12 / 0:10 (paused)");
    EXPECT_EQ(progressLine(3000, std::nullopt, false, 4), "[----] 0:03 / --:--");
    EXPECT_EQ(progressLine(std::nullopt, 0, false, 2), "[--] --:-- / 0:00");
}

}  // namespace
}  // namespace sonarello_play
