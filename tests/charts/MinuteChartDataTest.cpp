// The minute speed chart's content: which minute a tree selection draws, the
// one- and five-minute windows, the driver tags and the read-out.
#include "charts/MinuteChartData.h"
#include "tests/charts/ChartFixtures.h"

#include <gtest/gtest.h>

namespace {
const DateTimeValue k8 = At(2021, 6, 7, 8, 0);
const QString kMinute8 = QStringLiteral("2021/06/07 08:00:00");

// Minutes 08:00 (ramp 0..119), 08:01 (constant 50) and 08:02 (constant 60).
std::shared_ptr<const SpeedModel> threeMinutes() {
    return SpeedOf(SpeedBuilder()
                       .minute(k8, SpeedBuilder::Ramp(0))
                       .minute(k8 + 60000, SpeedBuilder::Constant(50))
                       .minute(k8 + 120000, SpeedBuilder::Constant(60)));
}
} // namespace

struct SelectionCase {
    const char* name;
    MinuteSelection selection;
    bool draws;
    bool followsMouse;
};

class MinuteSelectionTable : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(MinuteSelectionTable, TakesTheMinuteOfTheNodeOrOfItsParent) {
    const SelectionCase& c = GetParam();
    const auto start = MinuteChartData::SelectedStart(c.selection);
    EXPECT_EQ(start.has_value(), c.draws);
    if (start) {
        EXPECT_EQ(*start, k8);
    }
    EXPECT_EQ(MinuteChartData::IsMinuteOrSecond(c.selection), c.followsMouse);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, MinuteSelectionTable,
    ::testing::Values(
        SelectionCase{"Nothing", {}, false, false},
        SelectionCase{"Root", {true, false, QStringLiteral("詳細車速資料：[3] 筆"), {}}, false, false},
        SelectionCase{"Minute", {true, true, kMinute8, QStringLiteral("詳細車速資料：[3] 筆")}, true, true},
        SelectionCase{"Second", {true, true, QStringLiteral("05.0:(  5)  05.5:(  6)"), kMinute8}, true, true},
        SelectionCase{"UnparsableMinute",
                      {true, true, QStringLiteral("2021/02/30 08:00:00"), QStringLiteral("root")},
                      false,
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MinuteChartData, OneMinuteWindowShowsItsSamplesAndItsAxis) {
    const auto model = threeMinutes();
    const MinuteChartData d = MinuteChartData::Draw(*model, k8 + 60000, false, QStringLiteral("ABC-1234"));
    EXPECT_EQ(d.series().count(), 120);
    EXPECT_EQ(d.series().y(0), 50);
    EXPECT_EQ(d.axis().from, k8 + 60000);
    EXPECT_EQ(d.axis().to, k8 + 120000);
    EXPECT_EQ(d.axis().stepMs, 1000);
    EXPECT_EQ(d.axis().format, QStringLiteral("ss"));
    EXPECT_EQ(d.axis().title, QStringLiteral("時間區間 (秒)"));
    EXPECT_EQ(d.lineWidth(), 2);
    EXPECT_EQ(d.title(), (QStringList{QStringLiteral("行車速度圖(2021/06/07 08:01:00)"),
                                      QStringLiteral("車牌號碼：ABC-1234")}));
}

TEST(MinuteChartData, FiveMinuteWindowAtTheEndOfTheRecordKeepsItsFullAxis) {
    const auto model = threeMinutes();
    const MinuteChartData d = MinuteChartData::Draw(*model, k8 + 60000, true, QStringLiteral("ABC-1234"));
    EXPECT_EQ(d.series().count(), 240); // 08:01 and 08:02 only
    EXPECT_EQ(d.axis().from, k8 + 60000);
    EXPECT_EQ(d.axis().to, k8 + 6 * 60000);
    EXPECT_EQ(d.axis().stepMs, 5000);
    EXPECT_EQ(d.axis().format, QStringLiteral("nn:ss"));
    EXPECT_EQ(d.axis().title, QStringLiteral("時間區間 (mm:ss)"));
    EXPECT_EQ(d.lineWidth(), 1);
}

TEST(MinuteChartData, RepeatedMinuteAddsTheFirstRecordsSamplesTwice) {
    const auto model =
        SpeedOf(SpeedBuilder().minute(k8, SpeedBuilder::Constant(10)).minute(k8, SpeedBuilder::Constant(90)));
    const MinuteChartData d = MinuteChartData::Draw(*model, k8, false, QString());
    ASSERT_EQ(d.series().count(), 240);
    for (std::int64_t i = 0; i < d.series().count(); ++i)
        ASSERT_EQ(d.series().y(i), 10) << i;
}

TEST(MinuteChartData, ReadOutShowsTheHalfSecondBeforeTheMouse) {
    const auto model = threeMinutes();
    const MinuteChartData d = MinuteChartData::Draw(*model, k8, false, QString());
    const std::vector<TDriverInfo> drivers{Change(k8 - 60000, QStringLiteral("A123456789王小明"), '1')};

    const ChartReadOut r = d.readOut(k8 + 10700, drivers); // 08:00:10.7: sample 21 (10.5 s)
    ASSERT_TRUE(r.visible);
    EXPECT_EQ(r.speed, 21);
    EXPECT_EQ(r.halfSecond, 5);
    EXPECT_EQ(r.status, QStringLiteral(" 08:00:10.5 車速：21 KM/H"));
    EXPECT_EQ(r.line, QStringLiteral("08:00:10.5 21 km/h"));
    EXPECT_EQ(r.driver, QStringLiteral("A123456789 王小明"));

    const ChartReadOut early = d.readOut(k8 + 10499, drivers);
    EXPECT_EQ(early.speed, 20);
    EXPECT_EQ(early.halfSecond, 0);
    EXPECT_EQ(early.line, QStringLiteral("08:00:10.0 20 km/h"));

    // The last sample is never read out, nor anything right of it or left of the first.
    EXPECT_TRUE(d.readOut(k8 + 59499, drivers).visible);
    EXPECT_FALSE(d.readOut(k8 + 59500, drivers).visible);
    EXPECT_FALSE(d.readOut(k8 + 60000, drivers).visible);
    EXPECT_FALSE(d.readOut(k8 - 1, drivers).visible);
}

TEST(MinuteChartData, TagsTheChangesInsideTheWindow) {
    // 08:00 and 08:02 with 08:01 missing; a five-minute window from 08:00 (axis to 08:05).
    const auto model = SpeedOf(
        SpeedBuilder().minute(k8, SpeedBuilder::Ramp(0)).minute(k8 + 120000, SpeedBuilder::Constant(60)));
    const MinuteChartData d = MinuteChartData::Draw(*model, k8, true, QString());
    const QString who = QStringLiteral("A123456789王小明");
    const std::vector<TDriverInfo> drivers{
        Change(k8 - 1000, who, '1'),          // before the first sample: no tag
        Change(k8, who, '1'),                 // at the first sample
        Change(k8 + 80000, QString(), '2'),   // in the gap: on the last sample before it
        Change(k8 + 179500, who, 0x40 | '4'), // at the last sample: on the axis
        Change(k8 + 200000, who, '3'),        // after the last sample, before the axis end
        Change(k8 + 300000, who, '1'),        // at the axis maximum: no tag
    };
    const std::vector<SpeedTag> tags = d.tags(drivers);
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0].at, k8);
    EXPECT_EQ(tags[0].anchorX, k8);
    EXPECT_EQ(tags[0].anchorY, 0);
    EXPECT_EQ(tags[0].caption, QStringLiteral("A123456789王小明：[行駛中]"));
    EXPECT_EQ(tags[1].anchorX, k8 + 59500);
    EXPECT_EQ(tags[1].anchorY, 119);
    EXPECT_EQ(tags[1].caption, QStringLiteral("無：[車停中]"));
    EXPECT_EQ(tags[2].anchorX, k8 + 179500);
    EXPECT_EQ(tags[2].anchorY, 0);
    EXPECT_EQ(tags[2].caption, QStringLiteral("A123456789王小明：[關機]"));
    EXPECT_EQ(tags[3].anchorX, k8 + 200000);
    EXPECT_EQ(tags[3].anchorY, 0);
}

TEST(MinuteChartData, NoTagsWithFewerThan120Points) {
    const auto model = threeMinutes();
    // A window that holds no minute of the record.
    const MinuteChartData d = MinuteChartData::Draw(*model, k8 + 10 * 60000, false, QString());
    EXPECT_EQ(d.series().count(), 0);
    EXPECT_TRUE(d.tags({Change(k8 + 10 * 60000, QStringLiteral("A"), '1')}).empty());
}
