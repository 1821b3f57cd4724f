// The position speed chart's content: a day's hour records plotted at the end
// of each minute, the title and axis, and the read-out.
#include "charts/GpsChartData.h"
#include "tests/charts/ChartFixtures.h"

#include <gtest/gtest.h>

namespace {
const QString kDay = QStringLiteral("2023/10/15");
const QString kPlate = QStringLiteral("ABC-1234");
constexpr std::int64_t kMin = DateTimeValue::kMsPerMinute;

// An hour record whose minute m averages first + m km/h.
GpsBuilder& hourWithSpeeds(GpsBuilder& b, const DateTimeValue& start, int first) {
    b.hour(start);
    for (int m = 0; m < 60; ++m)
        b.fix(m, 25.0, 121.5, 10, first + m);
    return b;
}
} // namespace

TEST(GpsChartData, DrawsTheDayWithItsTitleAndHourlyAxis) {
    GpsBuilder b;
    hourWithSpeeds(b, At(2023, 10, 14, 8, 0), 0);
    hourWithSpeeds(b, At(2023, 10, 15, 8, 0), 10);
    const auto model = GpsOf(b);
    const GpsChartData d = GpsChartData::CB4GPSDateChange(*model, kDay, kPlate);
    ASSERT_TRUE(d.isDrawn());
    EXPECT_EQ(d.title(), (QStringList{QStringLiteral("GPS 行車速度圖 (2023/10/15)"),
                                      QStringLiteral("車牌號碼：ABC-1234")}));
    EXPECT_EQ(d.axis().from, At(2023, 10, 15, 0, 0));
    EXPECT_EQ(d.axis().to, At(2023, 10, 16, 0, 0));
    EXPECT_EQ(d.axis().stepMs, DateTimeValue::kMsPerHour);
    EXPECT_EQ(d.axis().format, QStringLiteral("hh:nn"));
    EXPECT_EQ(d.axis().title, QStringLiteral("時間區間 (hh:mm)"));
    // Only that day's hour; minute j at the end of its minute.
    ASSERT_EQ(d.series().count(), 60);
    EXPECT_EQ(d.series().x(0), At(2023, 10, 15, 8, 1));
    EXPECT_EQ(d.series().y(0), 10);
    EXPECT_EQ(d.series().x(59), At(2023, 10, 15, 9, 0));
    EXPECT_EQ(d.series().y(59), 69);
}

TEST(GpsChartData, HourAt2300EndsAtTheAxisEnd) {
    GpsBuilder b;
    hourWithSpeeds(b, At(2023, 10, 15, 23, 0), 0);
    const GpsChartData d = GpsChartData::CB4GPSDateChange(*GpsOf(b), kDay, kPlate);
    ASSERT_EQ(d.series().count(), 60);
    EXPECT_EQ(d.series().x(59), d.axis().to);
}

TEST(GpsChartData, TwoRecordsOfTheSameHourBothContribute) {
    GpsBuilder b;
    hourWithSpeeds(b, At(2023, 10, 15, 8, 0), 0);
    hourWithSpeeds(b, At(2023, 10, 15, 8, 0), 100);
    const GpsChartData d = GpsChartData::CB4GPSDateChange(*GpsOf(b), kDay, kPlate);
    ASSERT_EQ(d.series().count(), 120);
    // Equal times keep the block order: the second record's minute is read out.
    EXPECT_EQ(d.series().y(0), 0);
    EXPECT_EQ(d.series().y(1), 100);
    EXPECT_EQ(d.readOut(At(2023, 10, 15, 8, 1, 30)).speed, 100);
}

TEST(GpsChartData, GapBetweenHoursReadsTheLastPointBeforeIt) {
    GpsBuilder b;
    hourWithSpeeds(b, At(2023, 10, 15, 8, 0), 0);
    hourWithSpeeds(b, At(2023, 10, 15, 11, 0), 100);
    const GpsChartData d = GpsChartData::CB4GPSDateChange(*GpsOf(b), kDay, kPlate);
    ASSERT_EQ(d.series().count(), 120);
    const ChartReadOut r = d.readOut(At(2023, 10, 15, 10, 15));
    ASSERT_TRUE(r.visible);
    EXPECT_EQ(r.speed, 59);
    EXPECT_EQ(r.status, QStringLiteral(" 10:15 車速：59 KM/H"));
    EXPECT_EQ(r.line, QStringLiteral("10:15 59 km/h"));
}

TEST(GpsChartData, ReadOutIsHiddenAtAndRightOfTheLastPointAndLeftOfTheFirst) {
    GpsBuilder b;
    hourWithSpeeds(b, At(2023, 10, 15, 8, 0), 0);
    const GpsChartData d = GpsChartData::CB4GPSDateChange(*GpsOf(b), kDay, kPlate);
    EXPECT_TRUE(d.readOut(At(2023, 10, 15, 8, 59, 59)).visible);
    EXPECT_FALSE(d.readOut(At(2023, 10, 15, 9, 0)).visible);
    EXPECT_FALSE(d.readOut(At(2023, 10, 15, 9, 30)).visible);
    EXPECT_FALSE(d.readOut(At(2023, 10, 15, 8, 0, 59)).visible);
    EXPECT_EQ(d.readOut(At(2023, 10, 15, 8, 1)).speed, 0);
}

TEST(GpsChartData, NoDayDrawsNothing) {
    const auto empty = GpsOf(GpsBuilder());
    const GpsChartData d = GpsChartData::CB4GPSDateChange(*empty, QString(), kPlate);
    EXPECT_FALSE(d.isDrawn());
    EXPECT_EQ(d.series().count(), 0);
    EXPECT_TRUE(d.title().isEmpty());
    EXPECT_FALSE(d.readOut(At(2023, 10, 15, 8, 0)).visible);
}

TEST(GpsChartData, MinutesWithoutAFixArePlottedWithTheirSpeedByte) {
    GpsBuilder b;
    b.hour(At(2023, 10, 15, 8, 0));
    for (int m = 0; m < 60; ++m)
        b.noFix(m, 0);
    b.fix(30, 25.0, 121.5, 10, 42);
    const GpsChartData d = GpsChartData::CB4GPSDateChange(*GpsOf(b), kDay, kPlate);
    ASSERT_EQ(d.series().count(), 60);
    EXPECT_EQ(d.series().y(30), 42);
    EXPECT_EQ(d.series().x(30), At(2023, 10, 15, 8, 0) + 31 * kMin);
}
