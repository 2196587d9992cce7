/*
 * Checks the conversion between ticks and milliseconds in both directions. A map is made from the
 * ticks per beat and a list of tempo changes, each a tick and the microseconds per beat from there
 * on.
 */
#include "tempo_map.h"

#include <gtest/gtest.h>

namespace mci {
namespace {

constexpr double kTolerance = 1e-9;

struct Row {
    double tick;
    double milliseconds;
};

TEST(TempoMap, WithoutChangesPlaysAt120BeatsPerMinute) {
    const TempoMap map(96, {});
    for (const Row& row : {Row{0, 0}, Row{96, 500}, Row{48, 250}, Row{960, 5000}}) {
        EXPECT_NEAR(map.millisecondsAt(row.tick), row.milliseconds, kTolerance) << row.tick;
        EXPECT_NEAR(map.tickAt(row.milliseconds), row.tick, kTolerance) << row.milliseconds;
    }
}

TEST(TempoMap, FollowsTempoChangesBothWays) {
    // 60 bpm from the start, 120 bpm at tick 192, 240 bpm at tick 384.
    const TempoMap map(96, {{0, 1000000}, {192, 500000}, {384, 250000}});
    // The last row, worked out: tick 384 lies at 3000 ms, and the other 616 ticks last 250 / 96 ms
    // each.
    const Row rows[] = {{0, 0},      {96, 1000},  {192, 2000}, {240, 2250},
                        {384, 3000}, {480, 3250}, {576, 3500}, {1000, 3000 + 616 * 250.0 / 96}};
    for (const Row& row : rows) {
        EXPECT_NEAR(map.millisecondsAt(row.tick), row.milliseconds, kTolerance) << row.tick;
        EXPECT_NEAR(map.tickAt(row.milliseconds), row.tick, kTolerance) << row.milliseconds;
    }
}

TEST(TempoMap, OfChangesAtOneTickTheLastCounts) {
    const TempoMap map(100, {{100, 2000000}, {100, 250000}});
    // The first 100 ticks keep the default of 500 ms a beat; the next 100 take 250 ms, which gives
    // 750.
    EXPECT_NEAR(map.millisecondsAt(100), 500, kTolerance);
    EXPECT_NEAR(map.millisecondsAt(200), 750, kTolerance);
}

TEST(TempoMap, PositionsBeforeTheStartClampToTickZero) {
    const TempoMap map(480, {{0, 600000}});
    EXPECT_EQ(map.tickAt(-5), 0.0);
    EXPECT_EQ(map.millisecondsAt(-3), 0.0);
}

TEST(TempoMap, RoundTripsEveryTick) {
    // From tick 11 a beat lasts one microsecond, so neighbouring ticks almost coincide and the
    // tolerance is wider.
    const TempoMap map(7, {{3, 123457}, {10, 999999}, {11, 1}, {40, 16777215}});
    for (int tick = 0; tick < 100; ++tick) {
        EXPECT_NEAR(map.tickAt(map.millisecondsAt(tick)), tick, 1e-6) << tick;
    }
}

}  // namespace
}  // namespace mci
