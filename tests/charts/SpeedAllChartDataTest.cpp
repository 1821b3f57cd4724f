// The whole-day speed chart's content: the span of "全部" and of a day, the
// title with its distance, the label step, the zoom with its clamp and the
// read-out with both distances.
#include "charts/SpeedAllChartData.h"
#include "tests/charts/ChartFixtures.h"

#include <gtest/gtest.h>

namespace {
const QString kAll = QStringLiteral("全部");
const QString kPlate = QStringLiteral("ABC-1234");
const DateTimeValue k8 = At(2021, 6, 7, 8, 0);
constexpr std::int64_t kMin = DateTimeValue::kMsPerMinute;

// Ten minutes from 08:00 at 100 km/h.
std::shared_ptr<const SpeedModel> tenMinutes() {
    SpeedBuilder b;
    for (int i = 0; i < 10; ++i)
        b.minute(k8 + i * kMin, SpeedBuilder::Constant(100));
    return SpeedOf(b);
}
} // namespace

TEST(SpeedAllChartData, ARecordOfOneMinuteDrawsNothing) {
    const auto model = SpeedOf(SpeedBuilder().minute(k8, SpeedBuilder::Constant(50)));
    for (const QString& item : {kAll, QStringLiteral("2021/06/07")}) {
        const SpeedAllChartData d = SpeedAllChartData::SpeedAllDraw(*model, item, kPlate, true);
        EXPECT_FALSE(d.isDrawn());
        EXPECT_EQ(d.pointCount(), 0);
        EXPECT_TRUE(d.title().isEmpty());
    }
}

TEST(SpeedAllChartData, WholeRecordRunsFromTheFirstMinuteToOneMinuteAfterTheLast) {
    const auto model = tenMinutes();
    const SpeedAllChartData d = SpeedAllChartData::SpeedAllDraw(*model, kAll, kPlate, true);
    ASSERT_TRUE(d.isDrawn());
    EXPECT_EQ(d.pointCount(), 1200);
    EXPECT_EQ(d.axis().from, k8);
    EXPECT_EQ(d.axis().to, k8 + 10 * kMin);
    EXPECT_EQ(d.axis().title, QStringLiteral("時間區間"));
    // 10 min / 60 = 10 s: a label every minute.
    EXPECT_EQ(d.axis().stepMs, kMin);
    // 1200 x 100 x 0.138888889 m = 16.6666667 km.
    EXPECT_EQ(d.title(), (QStringList{QStringLiteral("行車速度圖 (2021/06/07 08:00:00-2021/06/07 08:10:00)"),
                                      QStringLiteral("車牌號碼：ABC-1234  行車距離：16.67(公里)")}));
    EXPECT_EQ(d.countText(), QStringLiteral(" 共繪出 1200 筆速度資料 (每分鐘120筆)"));
}

TEST(SpeedAllChartData, FirstAndLastListEntriesDefineTheWholeSpanEvenOutOfOrder) {
    // 08:00, 10:00, 09:00 in the list: the span is 08:00 .. 09:01 and 10:00 lies outside.
    const auto model = SpeedOf(SpeedBuilder()
                                   .minute(k8, SpeedBuilder::Constant(10))
                                   .minute(k8 + 120 * kMin, SpeedBuilder::Constant(30))
                                   .minute(k8 + 60 * kMin, SpeedBuilder::Constant(20)));
    const SpeedAllChartData d = SpeedAllChartData::SpeedAllDraw(*model, kAll, kPlate, true);
    EXPECT_EQ(d.axis().from, k8);
    EXPECT_EQ(d.axis().to, k8 + 61 * kMin);
    ASSERT_EQ(d.pointCount(), 240);
    EXPECT_EQ(d.series().y(0), 10);
    EXPECT_EQ(d.series().y(239), 20);
    EXPECT_EQ(d.title().value(0), QStringLiteral("行車速度圖 (2021/06/07 08:00:00-2021/06/07 09:01:00)"));
}

TEST(SpeedAllChartData, DayIncludesTheNextMidnightsMinuteWithoutItsDistance) {
    const auto model = SpeedOf(SpeedBuilder()
                                   .minute(At(2021, 6, 6, 23, 59), SpeedBuilder::Constant(70))
                                   .minute(At(2021, 6, 7, 23, 59), SpeedBuilder::Constant(100))
                                   .minute(At(2021, 6, 8, 0, 0), SpeedBuilder::Constant(50))
                                   .minute(At(2021, 6, 8, 0, 1), SpeedBuilder::Constant(50)));
    const SpeedAllChartData d =
        SpeedAllChartData::SpeedAllDraw(*model, QStringLiteral("2021/06/07"), kPlate, true);
    EXPECT_EQ(d.axis().from, At(2021, 6, 7, 0, 0));
    EXPECT_EQ(d.axis().to, At(2021, 6, 8, 0, 0));
    // 23:59 and the minute at the next midnight; both ends of the day are included.
    ASSERT_EQ(d.pointCount(), 240);
    EXPECT_EQ(d.series().x(120), At(2021, 6, 8, 0, 0));
    EXPECT_NEAR(d.CalcDistance(d.axis().from, d.axis().to), 1666.666668, 1e-7);
    EXPECT_EQ(d.title(), (QStringList{QStringLiteral("行車速度圖 (2021/06/07 00:00:00-2021/06/08 00:00:00)"),
                                      QStringLiteral("車牌號碼：ABC-1234  行車距離：1.67(公里)")}));
}

TEST(SpeedAllChartData, DayLabelsAreHourlyOnlyWhileTheTabIsShowing) {
    const auto model = tenMinutes();
    const auto shown = SpeedAllChartData::SpeedAllDraw(*model, QStringLiteral("2021/06/07"), kPlate, true);
    const auto hidden = SpeedAllChartData::SpeedAllDraw(*model, QStringLiteral("2021/06/07"), kPlate, false);
    EXPECT_EQ(shown.axis().stepMs, DateTimeValue::kMsPerHour);
    EXPECT_EQ(hidden.axis().stepMs, 30 * kMin);
    EXPECT_EQ(shown.axis().format, QStringLiteral("mm/dd hh:nn"));
}

TEST(SpeedAllChartData, ZoomToTheRightClampsToTheLastMinutePlusOne) {
    const auto model = tenMinutes();
    SpeedAllChartData d = SpeedAllChartData::SpeedAllDraw(*model, kAll, kPlate, true);
    ASSERT_TRUE(d.zoom(k8 + 2 * kMin, k8 + 60 * kMin, true));
    EXPECT_EQ(d.axis().from, k8 + 2 * kMin);
    EXPECT_EQ(d.axis().to, k8 + 10 * kMin);
    // 8 minutes at 100 km/h; the points are not rebuilt.
    EXPECT_EQ(d.title(), (QStringList{QStringLiteral("行車速度圖 (2021/06/07 08:02:00-2021/06/07 08:10:00)"),
                                      QStringLiteral("車牌號碼：ABC-1234  行車距離：13.33(公里)")}));
    EXPECT_EQ(d.pointCount(), 1200);
    EXPECT_FALSE(d.showsFullRange());

    ASSERT_TRUE(d.zoom(k8 + 3 * kMin, k8 + 4 * kMin, true));
    EXPECT_EQ(d.axis().to, k8 + 4 * kMin);
    EXPECT_EQ(d.axis().stepMs, kMin);
}

TEST(SpeedAllChartData, ZoomThatTheClampLeavesEmptyChangesNothing) {
    const auto model = tenMinutes();
    SpeedAllChartData d = SpeedAllChartData::SpeedAllDraw(*model, kAll, kPlate, true);
    EXPECT_FALSE(d.zoom(k8 + 11 * kMin, k8 + 12 * kMin, true));
    EXPECT_EQ(d.axis().from, k8);
    EXPECT_EQ(d.axis().to, k8 + 10 * kMin);
}

TEST(SpeedAllChartData, DraggingLeftOrClickingRestoresTheFullRange) {
    const auto model = tenMinutes();
    for (const auto& [left, right] :
         {std::pair{k8 + 5 * kMin, k8 + 2 * kMin}, std::pair{k8 + kMin, k8 + kMin}}) {
        SpeedAllChartData d = SpeedAllChartData::SpeedAllDraw(*model, kAll, kPlate, true);
        ASSERT_TRUE(d.zoom(k8 + 2 * kMin, k8 + 4 * kMin, true));
        ASSERT_TRUE(d.zoom(left, right, false));
        EXPECT_EQ(d.axis().from, k8);
        EXPECT_EQ(d.axis().to, k8 + 10 * kMin);
        EXPECT_TRUE(d.showsFullRange());
        EXPECT_EQ(d.title().value(1), QStringLiteral("車牌號碼：ABC-1234  行車距離：16.67(公里)"));
    }
}

TEST(SpeedAllChartData, NoZoomWhileADateIsChosen) {
    const auto model = tenMinutes();
    SpeedAllChartData d = SpeedAllChartData::SpeedAllDraw(*model, QStringLiteral("2021/06/07"), kPlate, true);
    EXPECT_FALSE(d.zoom(k8, k8 + 2 * kMin, true));
    EXPECT_EQ(d.axis().from, At(2021, 6, 7, 0, 0));
}

TEST(SpeedAllChartData, ReadOutGivesOneDistanceOnTheFullRangeAndBothWhenZoomed) {
    const auto model = tenMinutes();
    SpeedAllChartData d = SpeedAllChartData::SpeedAllDraw(*model, kAll, kPlate, true);
    const std::vector<TDriverInfo> drivers{Change(k8, QStringLiteral("A123456789王小明"), '1')};
    // 08:03:00.6: 362 samples of 100 km/h lie before it since 08:00 (5027.8 m), 122 since 08:02.
    const ChartReadOut full = d.readOut(k8 + 3 * kMin + 600, drivers);
    ASSERT_TRUE(full.visible);
    EXPECT_EQ(full.status, QStringLiteral(" 06/07 08:03:00.5 (車速：100 KM/H) (行車距離：5.03 公里)"));
    EXPECT_EQ(full.line, QStringLiteral("06/07 08:03:00.5 100 km/h"));
    EXPECT_EQ(full.driver, QStringLiteral("A123456789 王小明"));

    ASSERT_TRUE(d.zoom(k8 + 2 * kMin, k8 + 5 * kMin, true));
    const ChartReadOut zoomed = d.readOut(k8 + 3 * kMin + 600, drivers);
    EXPECT_EQ(zoomed.status, QStringLiteral(" 06/07 08:03:00.5 (車速：100 KM/H) (行車距離：5.03 公里) "
                                            "(放大區間行車距離：1.69 公里) "));
    // Outside the axis range nothing is read out.
    EXPECT_FALSE(d.readOut(k8 + kMin, drivers).visible);
    EXPECT_FALSE(d.readOut(k8 + 5 * kMin + 1, drivers).visible);
}

TEST(SpeedAllChartData, ReadOutOfADayShowsBothDistancesAndTheyAgree) {
    const auto model = tenMinutes();
    const SpeedAllChartData d =
        SpeedAllChartData::SpeedAllDraw(*model, QStringLiteral("2021/06/07"), kPlate, true);
    const ChartReadOut r = d.readOut(k8 + kMin, {});
    ASSERT_TRUE(r.visible);
    // 120 samples of 100 km/h: 1.67 km from midnight and from the first minute.
    EXPECT_EQ(r.status, QStringLiteral(" 06/07 08:01:00.0 (車速：100 KM/H) (行車距離：1.67 公里) "
                                       "(放大區間行車距離：1.67 公里) "));
    EXPECT_EQ(r.driver, QString());
}

TEST(SpeedAllChartData, DrawBlockInfoShowsTheSelectedRange) {
    EXPECT_EQ(SpeedAllChartData::DrawBlockInfo(k8 + 90000, k8 + 3 * 3600000),
              QStringLiteral("2021/06/07 08:01到 2021/06/07 11:00"));
}
