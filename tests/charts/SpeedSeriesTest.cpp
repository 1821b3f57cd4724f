// The points of a speed line: time order, the sample at a time and the
// distance summed over a span.
#include "charts/SpeedSeries.h"
#include "tests/charts/ChartFixtures.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
std::vector<std::uint8_t> constant(int n, int v) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(n), static_cast<std::uint8_t>(v));
}
std::vector<std::uint8_t> ramp(int n, int first) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<std::uint8_t>(first + i));
    return out;
}
const DateTimeValue k8 = At(2021, 6, 7, 8, 0);
} // namespace

TEST(SpeedSeries, KeepsRunsInTimeOrderWhateverOrderTheyCameIn) {
    SpeedSeries s;
    s.addRun(k8 + 2 * 60000, 500, constant(120, 30));
    s.addRun(k8, 500, constant(120, 10));
    s.addRun(k8 + 60000, 500, constant(120, 20));
    s.finish();
    ASSERT_EQ(s.count(), 360);
    EXPECT_EQ(s.x(0), k8);
    EXPECT_EQ(s.y(0), 10);
    EXPECT_EQ(s.x(119), k8 + 59500);
    EXPECT_EQ(s.x(120), k8 + 60000);
    EXPECT_EQ(s.y(120), 20);
    EXPECT_EQ(s.y(359), 30);
    for (std::int64_t i = 1; i < s.count(); ++i)
        ASSERT_LT(s.x(i - 1), s.x(i)) << i;
}

TEST(SpeedSeries, OverlappingRunsInterleaveAndEqualTimesKeepTheirOrder) {
    // A record starting 30 s into the previous one, and the same minute twice.
    SpeedSeries s;
    s.addRun(k8, 500, ramp(120, 0));
    s.addRun(k8 + 30000, 500, ramp(120, 100));
    s.addRun(k8 + 120000, 500, constant(120, 7));
    s.addRun(k8 + 120000, 500, constant(120, 9));
    s.finish();
    ASSERT_EQ(s.count(), 480);
    for (std::int64_t i = 1; i < s.count(); ++i)
        ASSERT_LE(s.x(i - 1), s.x(i)) << i;
    // At 30.0 s the first run's sample 60 comes before the second run's sample 0.
    EXPECT_EQ(s.x(60), k8 + 30000);
    EXPECT_EQ(s.y(60), 60);
    EXPECT_EQ(s.x(61), k8 + 30000);
    EXPECT_EQ(s.y(61), 100);
    // Between two points of equal time the later one is read out.
    EXPECT_EQ(s.y(s.indexAt(k8 + 30200)), 100);
    EXPECT_EQ(s.y(s.indexAt(k8 + 120100)), 9);
    // Every sample counts in the distance, the repeated minute twice.
    const std::int64_t all = s.speedSum(s.count());
    std::int64_t expected = 120 * 7 + 120 * 9;
    for (int i = 0; i < 120; ++i)
        expected += i + (100 + i);
    EXPECT_EQ(all, expected);
}

struct IndexCase {
    const char* name;
    std::int64_t offsetMs;
    std::int64_t index;
};

class SpeedSeriesIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(SpeedSeriesIndex, FindsTheSampleWhoseIntervalHoldsTheTime) {
    // Minutes 08:00 and 08:02: a one-minute gap between.
    SpeedSeries s;
    s.addRun(k8, 500, ramp(120, 0));
    s.addRun(k8 + 120000, 500, ramp(120, 120));
    s.finish();
    EXPECT_EQ(s.indexAt(k8 + GetParam().offsetMs), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedSeriesIndex,
    ::testing::Values(IndexCase{"BeforeTheFirst", -1, -1}, IndexCase{"AtTheFirst", 0, 0},
                      IndexCase{"JustBeforeTheSecond", 499, 0}, IndexCase{"AtTheSecond", 500, 1},
                      IndexCase{"InTheGapReadsTheLastBeforeIt", 90000, 119},
                      IndexCase{"JustBeforeTheGapsEnd", 119999, 119}, IndexCase{"AfterTheGap", 120000, 120},
                      IndexCase{"JustBeforeTheLast", 179499, 238}, IndexCase{"AtTheLast", 179500, -1},
                      IndexCase{"RightOfTheLast", 200000, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpeedSeries, HundredKmhHeldForAMinuteAddsItsDistance) {
    SpeedSeries s;
    s.addRun(k8, 500, constant(120, 100));
    s.finish();
    // 120 x 100 x 0.138888889
    EXPECT_NEAR(s.CalcDistance(k8, k8 + 60000), 1666.666668, 1e-7);
    // The two ends may come in either order.
    EXPECT_NEAR(s.CalcDistance(k8 + 60000, k8), 1666.666668, 1e-7);
}

struct DistanceCase {
    const char* name;
    std::int64_t fromMs;
    std::int64_t toMs;
    std::int64_t speedSum;
};

class SpeedSeriesDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(SpeedSeriesDistance, CountsThePointsFromTheStartUpToButNotAtTheEnd) {
    SpeedSeries s;
    s.addRun(k8, 500, ramp(120, 0));          // speeds 0..119
    s.addRun(k8 + 120000, 500, ramp(120, 1)); // speeds 1..120, after a gap
    s.finish();
    EXPECT_NEAR(s.CalcDistance(k8 + GetParam().fromMs, k8 + GetParam().toMs),
                GetParam().speedSum * 0.138888889, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedSeriesDistance,
    ::testing::Values(DistanceCase{"Empty", 1000, 1000, 0},
                      // 08:00:00.0 up to 08:00:01.0 holds samples 0 and 1; sample 2 lies at the end.
                      DistanceCase{"EndExcluded", 0, 1000, 0 + 1},
                      DistanceCase{"StartIncluded", 500, 1500, 1 + 2},
                      DistanceCase{"BetweenSamples", 250, 1250, 1 + 2},
                      DistanceCase{"FirstMinute", 0, 60000, 119 * 120 / 2},
                      DistanceCase{"AcrossTheGap", 59500, 120500, 119 + 1},
                      DistanceCase{"Everything", -60000, 600000, 119 * 120 / 2 + 120 * 121 / 2},
                      DistanceCase{"InsideTheGap", 70000, 110000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpeedSeries, EmptySeriesHasNoSampleAndNoDistance) {
    SpeedSeries s;
    s.finish();
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(s.indexAt(k8), -1);
    EXPECT_EQ(s.CalcDistance(k8, k8 + 60000), 0.0);
}
