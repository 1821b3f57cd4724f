// The texts and tables the speed charts share: the time axis label steps, the
// chart time patterns, the driver at a time and the tag captions.
#include "charts/BottomAxisSet.h"
#include "charts/ChartTime.h"
#include "charts/SpeedFindDriver.h"
#include "charts/SpeedTag.h"
#include "tests/charts/ChartFixtures.h"

#include <gtest/gtest.h>

namespace {
constexpr std::int64_t kMin = DateTimeValue::kMsPerMinute;
constexpr std::int64_t kHour = DateTimeValue::kMsPerHour;
const DateTimeValue k0 = At(2021, 6, 7, 0, 0);
} // namespace

struct AxisCase {
    const char* name;
    std::int64_t spanMs;
    int k;
    std::int64_t stepMs;
    const char* format;
};

class BottomAxisSetTable : public ::testing::TestWithParam<AxisCase> {};

TEST_P(BottomAxisSetTable, ChoosesTheStepAtItsExactThreshold) {
    const AxisCase& c = GetParam();
    const AxisLabels labels = BottomAxisSet(k0, k0 + c.spanMs, c.k);
    EXPECT_EQ(labels.stepMs, c.stepMs);
    EXPECT_EQ(labels.format, QString::fromUtf8(c.format));
}

// a = span / k against 5 min, 30 min, 1 h and 12 h ("up to" includes the limit).
INSTANTIATE_TEST_SUITE_P(
    Thresholds, BottomAxisSetTable,
    ::testing::Values(AxisCase{"FiveMinutes", 60 * 5 * kMin, 60, kMin, "mm/dd hh:nn"},
                      AxisCase{"JustAboveFiveMinutes", 60 * 5 * kMin + 1, 60, 30 * kMin, "mm/dd hh:nn"},
                      AxisCase{"ThirtyMinutes", 60 * 30 * kMin, 60, 30 * kMin, "mm/dd hh:nn"},
                      AxisCase{"JustAboveThirtyMinutes", 60 * 30 * kMin + 1, 60, kHour, "mm/dd hh:nn"},
                      AxisCase{"OneHour", 60 * kHour, 60, kHour, "mm/dd hh:nn"},
                      AxisCase{"JustAboveOneHour", 60 * kHour + 1, 60, 12 * kHour, "mm/dd hh:nn"},
                      AxisCase{"TwelveHours", 60 * 12 * kHour, 60, 12 * kHour, "mm/dd hh:nn"},
                      AxisCase{"JustAboveTwelveHours", 60 * 12 * kHour + 1, 60, 24 * kHour, "mm/dd"},
                      // A day: hourly labels while the tab shows it, every 30 minutes otherwise.
                      AxisCase{"DayOnItsTab", 24 * kHour, 24, kHour, "mm/dd hh:nn"},
                      AxisCase{"DayElsewhere", 24 * kHour, 60, 30 * kMin, "mm/dd hh:nn"},
                      AxisCase{"OneMinuteRecord", kMin, 60, kMin, "mm/dd hh:nn"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
    const char* pattern;
    const char* text;
};

class ChartTimeFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ChartTimeFormat, WritesThePattern) {
    // 2021/06/07 14:44:54.750: the milliseconds never round the second up.
    const DateTimeValue t = At(2021, 6, 7, 14, 44, 54, 750);
    EXPECT_EQ(ChartTime::Format(t, QString::fromUtf8(GetParam().pattern)),
              QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Patterns, ChartTimeFormat,
                         ::testing::Values(FormatCase{"yyyy/mm/dd hh:nn:ss", "2021/06/07 14:44:54"},
                                           FormatCase{"mm/dd hh:nn", "06/07 14:44"},
                                           FormatCase{"mm/dd hh:nn:ss", "06/07 14:44:54"},
                                           FormatCase{"mm/dd", "06/07"}, FormatCase{"hh:nn", "14:44"},
                                           FormatCase{"hh:mm", "14:44"}, FormatCase{"nn:ss", "44:54"},
                                           FormatCase{"ss", "54"}, FormatCase{"yyyymmdd", "20210607"}));

TEST(ChartTime, ParsesOnlyRealDatesInTheRecordForm) {
    EXPECT_EQ(ChartTime::ParseDateTime(u"2021/06/07 14:44:54"), At(2021, 6, 7, 14, 44, 54));
    EXPECT_EQ(ChartTime::ParseDate(u"2021/06/07"), At(2021, 6, 7, 0, 0));
    for (const char16_t* bad : {u"2021/02/30 00:00:00", u"2021/06/07 24:00:00", u"2021/06/07 14:44:5",
                                u"2021-06-07 14:44:54", u"", u"全部"})
        EXPECT_FALSE(ChartTime::ParseDateTime(bad).has_value()) << QString::fromUtf16(bad).toStdString();
    EXPECT_FALSE(ChartTime::ParseDate(u"全部").has_value());
    EXPECT_FALSE(ChartTime::ParseDate(u"2021/13/01").has_value());
}

class SpeedFindDriverTest : public ::testing::Test {
  protected:
    // In block order; the third change goes back in time.
    std::vector<TDriverInfo> drivers{
        Change(At(2021, 6, 7, 8, 0), QStringLiteral("A123456789王小明"), '1'),
        Change(At(2021, 6, 7, 9, 0), QStringLiteral("B12       李四"), '2'),
        Change(At(2021, 6, 7, 8, 30), QStringLiteral("C987654321陳大文"), '1'),
    };
};

TEST_F(SpeedFindDriverTest, StopsAtTheFirstLaterChange) {
    // 08:45: the 09:00 change stops the walk before the 08:30 one is seen.
    EXPECT_EQ(SpeedFindDriver(QStringLiteral("2021/06/07 08:45:00"), drivers, 2),
              QStringLiteral("A123456789 王小明"));
    // A change at the time itself is passed, and so is the earlier one after it.
    EXPECT_EQ(SpeedFindDriver(QStringLiteral("2021/06/07 09:00:00"), drivers, 2),
              QStringLiteral("C987654321 陳大文"));
    // The highest index bounds the walk; identity and name are trimmed.
    EXPECT_EQ(SpeedFindDriver(QStringLiteral("2021/06/07 09:10:00"), drivers, 1), QStringLiteral("B12 李四"));
    EXPECT_EQ(SpeedFindDriver(QStringLiteral("2021/06/07 09:10:00"), drivers, 0),
              QStringLiteral("A123456789 王小明"));
}

TEST_F(SpeedFindDriverTest, EmptyBeforeTheFirstChangeForBadTextsAndWithoutChanges) {
    EXPECT_EQ(SpeedFindDriver(QStringLiteral("2021/06/07 07:59:59"), drivers, 2), QString());
    EXPECT_EQ(SpeedFindDriver(QStringLiteral("2021/06/07 8:00:00"), drivers, 2), QString());
    EXPECT_EQ(SpeedFindDriver(QStringLiteral("2021/06/07 08:00:00"), {}, -1), QString());
}

struct CaptionCase {
    const char* name;
    const char* driver;
    std::uint8_t activity;
    const char* caption;
};

class SpeedTagCaptionTable : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(SpeedTagCaptionTable, BuildsDriverAndStatus) {
    const CaptionCase& c = GetParam();
    const TDriverInfo info = Change(At(2021, 6, 7, 8, 0), QString::fromUtf8(c.driver), c.activity);
    EXPECT_EQ(SpeedTagCaption(info), QString::fromUtf8(c.caption));
}

INSTANTIATE_TEST_SUITE_P(
    Captions, SpeedTagCaptionTable,
    ::testing::Values(CaptionCase{"Driving", "A123456789王小明", '1', "A123456789王小明：[行駛中]"},
                      CaptionCase{"Stopped", "A123456789王小明", '2', "A123456789王小明：[車停中]"},
                      CaptionCase{"Standby", "A123456789王小明", '3', "A123456789王小明：[待班中]"},
                      CaptionCase{"Resting", "A123456789王小明", '4', "A123456789王小明：[休息中]"},
                      CaptionCase{"NoDriver", "", '1', "無：[行駛中]"},
                      CaptionCase{"PoweredOffRestShowsNoRest", "A123456789王小明", 0x40 | '4',
                                  "A123456789王小明：[關機]"},
                      CaptionCase{"PoweredOnDriving", "", 0x80 | '1', "無：[有開機][行駛中]"},
                      CaptionCase{"BothMarks", "A1", 0xC0 | '1', "A1：[關機][有開機][行駛中]"},
                      CaptionCase{"CodeZeroAddsNothing", "A123456789王小明", '0', "A123456789王小明："}),
    [](const auto& info) { return std::string(info.param.name); });
