// What the timeline of a driver's period shows: bars split at midnight and
// kept to the period, where continuous driving reaches four hours, the changes
// of vehicle, the minutes over the limit, and the hover text of a moment.
#include "fleet/DriverTimelineBars.h"
#include "analysis/DriverActivityMarking.h"

#include <gtest/gtest.h>
#include <ostream>

// Readable texts in failures.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {
const QString kX = QStringLiteral("A123456789王小明");
const QString kA = QStringLiteral("AAA-0001");
const QString kB = QStringLiteral("BBB-0002");

TDriverInfo change(int day, int hour, int minute, std::uint8_t state) {
    TDriverInfo d;
    d.ActiveDate = *DateTimeValue::fromParts(2024, 3, day, hour, minute, 0);
    d.ActiveType = state;
    d.szDriver = kX;
    return d;
}

std::int64_t dayOf(int day) {
    return ArchiveDay(ToArchiveTime(*DateTimeValue::fromParts(2024, 3, day, 0, 0, 0)));
}

constexpr int at(int hour, int minute) {
    return hour * 3600 + minute * 60;
}

// Truck A from 08:00 to 11:00, truck B from 11:10 to 13:00, then rest until
// the next morning, driving truck B again from 06:00 to 06:30.
std::vector<TimelineChange> twoTrucks() {
    const VehicleActivity a{kA, {change(4, 8, 0, kStateDriving), change(4, 11, 0, kStateResting)}, {11, 11}};
    const VehicleActivity b{kB,
                            {change(4, 11, 10, kStateDriving), change(4, 13, 0, kStateResting),
                             change(5, 6, 0, kStateDriving), change(5, 6, 30, kStateResting)},
                            {22, 22, 22, 22}};
    return DriverTimeline(kX.left(10), {a, b});
}

struct Span {
    std::int64_t day;
    int from, to;
    std::uint8_t state;
    int overFrom;
    bool operator==(const Span&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Span& s) {
        return os << "{day " << s.day << ", " << s.from << "-" << s.to << ", state " << char(s.state)
                  << ", over " << s.overFrom << "}";
    }
};

std::vector<Span> spans(const DriverTimelineBars& t) {
    std::vector<Span> out;
    for (const TimelineBar& b : t.bars)
        out.push_back({b.day - t.fromDay, b.from, b.to, b.state, b.overFrom});
    return out;
}
} // namespace

TEST(DriverTimelineBars, StatesSplitAtMidnightKeptToThePeriodAndMarkedWhereFourHoursAreReached) {
    const std::vector<TimelineChange> changes = twoTrucks();
    ASSERT_EQ(changes.size(), 6u);
    // The rest from 13:00 runs over midnight into the second day; the last
    // change lasts a minute. Continuous driving reaches 4 h at 12:00 in truck
    // B (3h10 at 11:10: the ten-minute stop is no rest that counts), and the rest
    // row at 13:00 (5h00 of driving, its rest mark lowered to a piece) is painted red
    // by the driver tab's rule, so it is marked as a whole.
    const std::vector<Span> both = spans(MakeDriverTimelineBars(changes, dayOf(4), dayOf(5)));
    const std::vector<Span> expected{
        {0, at(8, 0), at(11, 0), kStateDriving, -1},
        {0, at(11, 0), at(11, 10), kStateResting, -1},
        {0, at(11, 10), at(13, 0), kStateDriving, at(12, 0)},
        {0, at(13, 0), kSecondsPerDay, kStateResting, at(13, 0)},
        {1, 0, at(6, 0), kStateResting, 0},
        {1, at(6, 0), at(6, 30), kStateDriving, -1},
        {1, at(6, 30), at(6, 31), kStateResting, -1},
    };
    EXPECT_EQ(both, expected);

    // A period of the second day alone keeps only its part of the night's rest.
    const std::vector<Span> second = spans(MakeDriverTimelineBars(changes, dayOf(5), dayOf(5)));
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front(), (Span{0, 0, at(6, 0), kStateResting, 0}));
    EXPECT_EQ(second.size(), 3u);
}

TEST(DriverTimelineBars, VehicleChangesAndMinutesOverTheLimitWithinThePeriod) {
    const std::vector<TimelineChange> changes = twoTrucks();
    const ArchiveTime day4 = dayOf(4) * kArchiveSecondsPerDay;
    const std::vector<OverLimitMinute> over{
        {day4 + at(12, 5), kB, 10, 104},
        {day4 + at(9, 0), kA, 2, 92},
        {day4 - 60, kA, 1, 91}, // the day before the period
    };
    const DriverTimelineBars t = MakeDriverTimelineBars(changes, dayOf(4), dayOf(5), over);
    ASSERT_EQ(t.vehicleChanges.size(), 2u); // A at 08:00, B at 11:10; B again next day is no change
    EXPECT_EQ(t.vehicleChanges[0].vehicle, kA);
    EXPECT_EQ(t.vehicleChanges[0].second, at(8, 0));
    EXPECT_EQ(t.vehicleChanges[1].vehicle, kB);
    EXPECT_EQ(t.vehicleChanges[1].second, at(11, 10));
    ASSERT_EQ(t.overLimit.size(), 2u);
    EXPECT_EQ(t.overLimit[0].second, at(9, 0));
    EXPECT_EQ(t.overLimit[1].second, at(12, 5));
    EXPECT_EQ(t.overLimit[1].minute.maxSpeed, 104);
}

TEST(DriverTimelineBars, HoverTextGivesTimeStateVehicleAndContinuousDriving) {
    const DriverTimelineBars t = MakeDriverTimelineBars(twoTrucks(), dayOf(4), dayOf(5));
    struct Case {
        int day;
        int second;
        QString text;
    } cases[] = {
        {4, at(12, 30),
         QStringLiteral("2024/03/04 12:30:00  行駛中（11:10 起）\n車輛：BBB-0002\n連續駕駛：4h30")},
        {4, at(9, 15),
         QStringLiteral("2024/03/04 09:15:00  行駛中（08:00 起）\n車輛：AAA-0001\n連續駕駛：1h15")},
        {4, at(11, 5),
         QStringLiteral("2024/03/04 11:05:00  休息中（11:00 起）\n車輛：AAA-0001\n連續駕駛：3h00")},
        {5, at(2, 0),
         QStringLiteral("2024/03/05 02:00:00  休息中（03/04 13:00 起）\n車輛：BBB-0002\n連續駕駛：5h00")},
        {4, at(7, 59), QString()}, // before the first change
        {5, at(7, 0), QString()},  // after the last change's minute
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.hoverText(dayOf(c.day), c.second), c.text) << c.day << " " << c.second;
}

TEST(DriverTimelineBars, HoursAndMinutesText) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0h00"},    {59, "0h00"}, {60, "0h01"}, {4 * 3600, "4h00"}, {27 * 3600 + 5 * 60, "27h05"},
        {-90, "-0h01"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(HoursMinutesText(seconds), QString::fromLatin1(text)) << seconds;
}
