/*
 * Sums a driver's activity per day over a period from two sources. The first is his merged
 * timeline, whose states are clipped to the period and cut at midnight into seconds per state. The
 * second is each vehicle's speed minutes, which count as his only when his change is the latest at
 * or before the minute. Days live in a map keyed by day number, so they come out in ascending
 * order. Changes whose row colour gives the over-time text go to the four-hour list, and minutes
 * with samples over the limit go to the over-limit list. Finally each day's vehicles are sorted
 * and its records sorted and deduplicated.
 */
#include "fleet/DriverDays.h"

#include "analysis/DriverActivityListing.h"
#include "analysis/DriverActivityMarking.h"
#include "analysis/DriverRowColours.h"

#include <algorithm>
#include <map>

namespace {
// Creates the day with zero totals on first use and stamps its number, so a day reached only
// through a speed minute still carries its day.
DriverDay& dayOf(std::map<std::int64_t, DriverDay>& days, std::int64_t day) {
    DriverDay& d = days[day];
    d.day = day;
    return d;
}

// Record 0 means unknown and is not stored; repeated records are kept here and removed once all
// days are built.
void addVehicle(DriverDay& d, const QString& vehicle, std::int64_t record) {
    if (!d.vehicles.contains(vehicle)) d.vehicles << vehicle;
    if (record != 0) d.records.push_back(record);
}

// Null for any other code, so such time adds to no total, although its vehicle is still listed.
std::int64_t* stateSeconds(DriverDay& d, std::uint8_t code) {
    switch (code) {
    case kStateDriving:
        return &d.drivingSeconds;
    case kStateStopped:
        return &d.stoppedSeconds;
    case kStateStandby:
        return &d.standbySeconds;
    case kStateResting:
        return &d.restSeconds;
    default:
        return nullptr;
    }
}
} // namespace

DriverPeriod DriverPeriodOf(const QString& identity, const std::vector<TimelineChange>& timeline,
                            const std::vector<VehicleMinutes>& vehicles, std::int64_t fromDay,
                            std::int64_t toDay, int limitKmh) {
    std::map<std::int64_t, DriverDay> days;
    const ArchiveTime periodStart = fromDay * kArchiveSecondsPerDay;
    const ArchiveTime periodEnd = (toDay + 1) * kArchiveSecondsPerDay;
    const auto inPeriod = [&](ArchiveTime t) { return t >= periodStart && t < periodEnd; };

    DriverPeriod period;
    for (std::size_t i = 0; i < timeline.size(); ++i) {
        const TimelineChange& t = timeline[i];
        const ArchiveTime at = ToArchiveTime(t.change.ActiveDate);
        const ArchiveTime until = i + 1 < timeline.size()
                                      ? ToArchiveTime(timeline[i + 1].change.ActiveDate)
                                      : at + kLastChangeLasts / DateTimeValue::kMsPerSecond;
        // The state's time, split at midnight, within the period.
        for (ArchiveTime from = std::max(at, periodStart); from < std::min(until, periodEnd);) {
            const std::int64_t day = ArchiveDay(from);
            // Each piece ends at the next change, the period end or the next midnight, whichever
            // comes first: a state from 23:30 to 01:00 adds 1800 s to one day and 3600 s to the
            // next.
            const ArchiveTime to = std::min({until, periodEnd, (day + 1) * kArchiveSecondsPerDay});
            DriverDay& d = dayOf(days, day);
            if (std::int64_t* s = stateSeconds(d, t.change.stateCode())) *s += to - from;
            addVehicle(d, t.vehicle, t.record);
            from = to;
        }
        // Peak continuous driving and the over-time check use only changes that start inside the
        // period; earlier changes only contribute their time above.
        if (!inPeriod(at)) continue;
        DriverDay& d = dayOf(days, ArchiveDay(at));
        addVehicle(d, t.vehicle, t.record);
        const std::int64_t continuous = t.change.ContinueDriving / DateTimeValue::kMsPerSecond;
        d.longestContinuousDrivingSeconds = std::max(d.longestContinuousDrivingSeconds, continuous);
        const DriverRow row = DriverRecordRow(t.change, static_cast<int>(i));
        if (DriverRowColour(row, false).text == kDriverTextOverTime)
            period.fourHours.push_back({at, t.vehicle, continuous, t.record});
    }

    for (const VehicleMinutes& v : vehicles) {
        for (const ArchiveSpeedMinute& m : v.minutes) {
            if (!inPeriod(m.minute)) continue;
            // The change just before the first one later than the minute is the vehicle's driver
            // at that minute; a minute before any change, or under another identity, is skipped.
            const auto after =
                std::upper_bound(v.changes.begin(), v.changes.end(), m.minute,
                                 [](ArchiveTime t, const ArchiveChange& c) { return t < c.at; });
            if (after == v.changes.begin() || std::prev(after)->identity != identity) continue;
            DriverDay& d = dayOf(days, ArchiveDay(m.minute));
            addVehicle(d, v.vehicle, m.record);
            d.metres += m.metres;
            OverLimitMinute over{m.minute, v.vehicle, 0, 0};
            // Each speed is a half-second sample: with a limit of 90 and samples 88, 95 and 97,
            // halfSeconds is 2 and maxSpeed is 97.
            for (const std::uint8_t s : m.speeds) {
                over.maxSpeed = std::max<int>(over.maxSpeed, s);
                if (s > limitKmh) ++over.halfSeconds;
            }
            d.maxSpeed = std::max(d.maxSpeed, over.maxSpeed);
            d.overLimitHalfSeconds += over.halfSeconds;
            if (over.halfSeconds > 0) period.overLimit.push_back(std::move(over));
        }
    }
    // Minutes were gathered vehicle by vehicle, so they are put in time order here.
    std::stable_sort(period.overLimit.begin(), period.overLimit.end(),
                     [](const OverLimitMinute& a, const OverLimitMinute& b) { return a.minute < b.minute; });
    for (auto& [day, d] : days) {
        d.vehicles.sort();
        std::sort(d.records.begin(), d.records.end());
        d.records.erase(std::unique(d.records.begin(), d.records.end()), d.records.end());
        period.days.push_back(d);
    }
    return period;
}
