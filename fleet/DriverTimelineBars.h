#pragma once
// What the timeline of a driver's period shows, worked out without drawing:
// one row per day from 00:00 to 24:00, each state of the driver as a bar from
// its change to the next (the last one 60 s, split at midnight), the part of a
// bar where continuous driving has reached four hours, the changes of vehicle,
// and the minutes with speed over the limit. The window and the printed report
// draw from this, and the hover text of a point in time comes from here.
#include "fleet/ArchiveRecord.h"
#include "fleet/DriverDays.h"
#include "fleet/DriverTimeline.h"

#include <QString>
#include <cstdint>
#include <vector>

inline constexpr int kSecondsPerDay = 86400;
inline constexpr std::int64_t kFourHoursSeconds = 4 * 3600;

// A minute of a vehicle in which the driver went over the speed limit.
struct TimelineBar {
    std::int64_t day = 0; // days since 1970-01-01
    int from = 0, to = 0; // seconds of the day, [from, to)
    std::uint8_t state = 0;
    std::size_t change = 0; // index of its change in DriverTimelineBars::changes
    int overFrom = -1;      // from this second of the day on, continuous driving has reached 4 h; -1 never
};

struct TimelineVehicleChange {
    std::int64_t day = 0;
    int second = 0;
    QString vehicle; // the vehicle driven from here on
};

struct TimelineTick {
    std::int64_t day = 0;
    int second = 0;
    OverLimitMinute minute;
};

struct DriverTimelineBars {
    std::int64_t fromDay = 0, toDay = -1; // no days unless set
    std::vector<TimelineChange> changes;
    std::vector<TimelineBar> bars; // by day, then by time
    std::vector<TimelineVehicleChange> vehicleChanges;
    std::vector<TimelineTick> overLimit;

    int dayCount() const { return static_cast<int>(toDay - fromDay + 1); }
    // The bar that holds the second of the day; nullptr where the driver has no state.
    const TimelineBar* barAt(std::int64_t day, int second) const;
    // The continuous driving at that moment (the change's, plus the time driven since).
    std::int64_t continuousDrivingAt(const TimelineBar& bar, int second) const;
    // Time, state, vehicle and continuous driving at that moment; empty where there is no bar.
    QString hoverText(std::int64_t day, int second) const;
};

// The changes in time order, marked (as DriverTimeline gives them); overLimit
// in any order.
DriverTimelineBars MakeDriverTimelineBars(const std::vector<TimelineChange>& changes, std::int64_t fromDay,
                                          std::int64_t toDay,
                                          const std::vector<OverLimitMinute>& overLimit = {});

// The name of a state ("行駛中", "車停中", "待班中", "休息中"; "無狀態" for any other code).
QString TimelineStateName(std::uint8_t state);
// Hours and minutes of a number of seconds, as the driver tab writes durations: "4h05", "27h00".
QString HoursMinutesText(std::int64_t seconds);
// Time over the speed limit, which is often less than a minute: "0h03m20s".
QString OverLimitText(double seconds);
