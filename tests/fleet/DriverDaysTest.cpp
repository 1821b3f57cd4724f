// A driver's days over a period: state time split at midnight and cut at the
// period's ends, speed minutes given to the driver whose change in that vehicle
// is the last at or before them, and the four-hour stretches by the driver
// tab's own colour rule.
#include "fleet/DriverDays.h"

#include <gtest/gtest.h>

namespace {
const QString kX = QStringLiteral("A123456789王小明");
const QString kY = QStringLiteral("B987654321李大華");
const QString kIdX = QStringLiteral("A123456789");
const QString kIdY = QStringLiteral("B987654321");
constexpr std::int64_t kHour = 3600;

// Day 0 of the tests: 2024-03-04.
std::int64_t day0() {
    return *ArchiveDayFromText(QStringLiteral("2024-03-04"));
}

ArchiveTime at(int day, int hour, int minute = 0) {
    return (day0() + day) * kArchiveSecondsPerDay + hour * kHour + minute * 60;
}

TDriverInfo change(ArchiveTime t, std::uint8_t state, const QString& driver = kX) {
    TDriverInfo d;
    d.ActiveDate = FromArchiveTime(t);
    d.ActiveType = state;
    d.szDriver = driver;
    return d;
}

ArchiveChange vehicleChange(ArchiveTime t, std::uint8_t state, const QString& driver) {
    ArchiveChange c;
    c.at = t;
    c.activity = state;
    c.driverText = driver;
    c.identity = driver.left(10);
    return c;
}

ArchiveSpeedMinute minute(ArchiveTime t, int kmh, std::int64_t record = 0) {
    ArchiveSpeedMinute m;
    m.minute = t;
    m.speeds.fill(static_cast<std::uint8_t>(kmh));
    m.metres = kmh * 120 * 0.138888889;
    m.record = record;
    return m;
}

const DriverDay* findDay(const DriverPeriod& p, int day) {
    for (const DriverDay& d : p.days)
        if (d.day == day0() + day) return &d;
    return nullptr;
}
} // namespace

// Driving from 22:00 to 02:00 is two hours on each day; a stop at 02:00 lasts
// to the next change; the last change lasts a minute; only the period counts.
TEST(DriverDays, StatesAreSplitAtMidnightAndCutAtThePeriod) {
    const VehicleActivity truck{QStringLiteral("AAA-0001"),
                                {change(at(0, 22), kStateDriving), change(at(1, 2), kStateStopped),
                                 change(at(1, 2, 30), kStateResting), change(at(1, 23, 30), kStateStandby),
                                 change(at(2, 1), kStateDriving)}};
    const std::vector<TimelineChange> t = DriverTimeline(kIdX, {truck});

    struct Case {
        int from, to;
        int day;
        std::int64_t driving, stopped, rest, standby;
    };
    const Case cases[] = {
        {0, 2, 0, 2 * kHour, 0, 0, 0},
        {0, 2, 1, 2 * kHour, 30 * 60, 21 * kHour, 30 * 60},
        {0, 2, 2, 60, 0, 0, kHour}, // standby runs past midnight; the last change lasts 60 s
        {1, 1, 1, 2 * kHour, 30 * 60, 21 * kHour,
         30 * 60}, // the driving that began the day before counts from 00:00
    };
    for (const Case& c : cases) {
        const DriverPeriod p = DriverPeriodOf(kIdX, t, {}, day0() + c.from, day0() + c.to, 90);
        const DriverDay* d = findDay(p, c.day);
        ASSERT_NE(d, nullptr) << c.from << ".." << c.to << " day " << c.day;
        EXPECT_EQ(d->drivingSeconds, c.driving) << "day " << c.day;
        EXPECT_EQ(d->stoppedSeconds, c.stopped) << "day " << c.day;
        EXPECT_EQ(d->restSeconds, c.rest) << "day " << c.day;
        EXPECT_EQ(d->standbySeconds, c.standby) << "day " << c.day;
        EXPECT_EQ(d->vehicles, QStringList{truck.vehicle});
    }
    // A period of one day lists no other day.
    const DriverPeriod one = DriverPeriodOf(kIdX, t, {}, day0() + 1, day0() + 1, 90);
    ASSERT_EQ(one.days.size(), 1u);
}

// A minute belongs to the driver whose change in that vehicle is the last at or
// before it, whoever drives before or after; the top speed, the distance and
// the half-seconds above the limit are the driver's own.
TEST(DriverDays, SpeedMinutesBelongToTheLastChangeInTheVehicle) {
    VehicleMinutes truck;
    truck.vehicle = QStringLiteral("AAA-0001");
    truck.changes = {vehicleChange(at(0, 8), kStateDriving, kX), vehicleChange(at(0, 9), kStateDriving, kY),
                     vehicleChange(at(0, 10), kStateDriving, kX)};
    truck.minutes = {minute(at(0, 7, 59), 50, 1), // before any change: nobody's
                     minute(at(0, 8), 80, 1),     // at X's change: X's
                     minute(at(0, 8, 59), 95, 2), // X's: all 120 half-seconds over 90
                     minute(at(0, 9), 120, 2),    // Y's
                     minute(at(0, 10, 5), 60, 3)};
    const std::vector<TimelineChange> t = DriverTimeline(
        kIdX, {{truck.vehicle, {change(at(0, 8), kStateDriving), change(at(0, 10), kStateDriving)}}});
    const DriverPeriod p = DriverPeriodOf(kIdX, t, {truck}, day0(), day0(), 90);
    const DriverDay* d = findDay(p, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->maxSpeed, 95);
    EXPECT_EQ(d->overLimitHalfSeconds, 120);
    EXPECT_DOUBLE_EQ(d->overLimitSeconds(), 60.0);
    EXPECT_NEAR(d->metres, (80 + 95 + 60) * 120 * 0.138888889, 1e-6);
    EXPECT_EQ(d->records, (std::vector<std::int64_t>{1, 2, 3}));
    // The one minute of X's over the limit, for the timeline's ticks.
    ASSERT_EQ(p.overLimit.size(), 1u);
    EXPECT_EQ(p.overLimit[0].minute, at(0, 8, 59));
    EXPECT_EQ(p.overLimit[0].vehicle, truck.vehicle);
    EXPECT_EQ(p.overLimit[0].halfSeconds, 120);
    EXPECT_EQ(p.overLimit[0].maxSpeed, 95);

    const DriverPeriod py = DriverPeriodOf(kIdY, {}, {truck}, day0(), day0(), 100);
    ASSERT_EQ(py.days.size(), 1u);
    EXPECT_EQ(py.days[0].maxSpeed, 120);
    EXPECT_EQ(py.days[0].overLimitHalfSeconds, 120);
}

// Truck A from 08:00 to 11:00, truck B from 11:10 to 13:00: the rest row at
// 13:00 in truck B is red on the driver tab's rule, with 5h00 of driving.
TEST(DriverDays, FourHoursAcrossTwoTrucks) {
    const VehicleActivity a{QStringLiteral("AAA-0001"),
                            {change(at(0, 8), kStateDriving), change(at(0, 11), kStateResting)}};
    const VehicleActivity b{QStringLiteral("BBB-0002"),
                            {change(at(0, 11, 10), kStateDriving), change(at(0, 13), kStateResting)}};
    const std::vector<TimelineChange> t = DriverTimeline(kIdX, {a, b});
    const DriverPeriod p = DriverPeriodOf(kIdX, t, {}, day0(), day0(), 90);
    ASSERT_EQ(p.fourHours.size(), 1u);
    EXPECT_EQ(p.fourHours[0].at, at(0, 13));
    EXPECT_EQ(p.fourHours[0].vehicle, b.vehicle);
    EXPECT_EQ(p.fourHours[0].continuousDrivingSeconds, 5 * kHour);
    ASSERT_EQ(p.days.size(), 1u);
    EXPECT_EQ(p.days[0].longestContinuousDrivingSeconds, 5 * kHour);
    EXPECT_EQ(p.days[0].vehicles, (QStringList{a.vehicle, b.vehicle}));

    // Each truck alone: nothing reaches four hours.
    for (const VehicleActivity& v : {a, b})
        EXPECT_TRUE(
            DriverPeriodOf(kIdX, DriverTimeline(kIdX, {v}), {}, day0(), day0(), 90).fourHours.empty());
}
