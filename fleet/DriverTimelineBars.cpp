/*
 * Turns a marked timeline into per-day bars for a period. Each bar is one state's piece from its
 * change to the next, clipped to the period and cut at midnight. Vehicle switches and over-limit
 * ticks are added as day-and-second pairs. Each bar keeps the index of its change, so barAt finds
 * a bar by binary search and the hover text and continuous-driving figure reach the change through
 * it. Bars are appended in change order and each change's pieces in time order, which that search
 * depends on.
 */
#include "fleet/DriverTimelineBars.h"

#include "analysis/DriverActivityListing.h"
#include "analysis/DriverActivityMarking.h"
#include "analysis/DriverRowColours.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace {
constexpr std::int64_t kLastChangeSeconds = kLastChangeLasts / DateTimeValue::kMsPerSecond;

// The driver tab paints the change's row red: four hours of continuous driving
// without a rest that counts.
bool paintedRed(const TDriverInfo& change) {
    return DriverRowColour(DriverRecordRow(change, 0), false).text == kDriverTextOverTime;
}
} // namespace

DriverTimelineBars MakeDriverTimelineBars(const std::vector<TimelineChange>& changes, std::int64_t fromDay,
                                          std::int64_t toDay, const std::vector<OverLimitMinute>& overLimit) {
    DriverTimelineBars t;
    t.fromDay = fromDay;
    t.toDay = toDay;
    t.changes = changes;
    const ArchiveTime periodStart = fromDay * kArchiveSecondsPerDay;
    const ArchiveTime periodEnd = (toDay + 1) * kArchiveSecondsPerDay;
    t.bars.reserve(changes.size() + static_cast<std::size_t>(t.dayCount()));
    QString lastVehicle;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const TimelineChange& c = changes[i];
        const ArchiveTime at = ToArchiveTime(c.change.ActiveDate);
        const ArchiveTime until = i + 1 < changes.size() ? ToArchiveTime(changes[i + 1].change.ActiveDate)
                                                         : at + kLastChangeSeconds;
        // A switch is recorded only when the plate differs from the previous change's and the
        // change starts inside the period; the first change is compared with an empty string.
        if (c.vehicle != lastVehicle && at >= periodStart && at < periodEnd)
            t.vehicleChanges.push_back(
                {ArchiveDay(at), static_cast<int>(at - ArchiveDay(at) * kArchiveSecondsPerDay), c.vehicle});
        lastVehicle = c.vehicle;

        // Where continuous driving reaches four hours within this state.
        std::optional<ArchiveTime> overAt;
        const std::int64_t continuous = c.change.ContinueDriving / DateTimeValue::kMsPerSecond;
        // A row already over time is marked from its start; otherwise a driving state crosses four
        // hours when the time left to four hours ends before the next change. For example, 3h30
        // already driven with the next change 45 min later puts overAt 30 min in.
        if (paintedRed(c.change))
            overAt = at;
        else if (c.change.isDriving() && at + (kFourHoursSeconds - continuous) < until)
            overAt = at + std::max<std::int64_t>(0, kFourHoursSeconds - continuous);

        for (ArchiveTime from = std::max(at, periodStart); from < std::min(until, periodEnd);) {
            const std::int64_t day = ArchiveDay(from);
            const ArchiveTime midnight = day * kArchiveSecondsPerDay;
            const ArchiveTime to = std::min({until, periodEnd, midnight + kArchiveSecondsPerDay});
            TimelineBar bar;
            bar.day = day;
            bar.from = static_cast<int>(from - midnight);
            bar.to = static_cast<int>(to - midnight);
            bar.state = c.change.stateCode();
            bar.change = i;
            // Only pieces that end after overAt are marked, from overAt or the piece start,
            // whichever is later, so every later piece of that state is shaded too.
            if (overAt && *overAt < to) bar.overFrom = static_cast<int>(std::max(*overAt, from) - midnight);
            t.bars.push_back(bar);
            from = to;
        }
    }
    for (const OverLimitMinute& m : overLimit) {
        // Ticks outside the period are dropped, and the rest are sorted by day and second because
        // the input may come in any order.
        if (m.minute < periodStart || m.minute >= periodEnd) continue;
        const std::int64_t day = ArchiveDay(m.minute);
        t.overLimit.push_back({day, static_cast<int>(m.minute - day * kArchiveSecondsPerDay), m});
    }
    std::sort(t.overLimit.begin(), t.overLimit.end(), [](const TimelineTick& a, const TimelineTick& b) {
        return std::tie(a.day, a.second) < std::tie(b.day, b.second);
    });
    return t;
}

const TimelineBar* DriverTimelineBars::barAt(std::int64_t day, int second) const {
    // Bars are in time order: the last that starts at or before the moment.
    const auto after = std::upper_bound(bars.begin(), bars.end(), std::make_pair(day, second),
                                        [](const std::pair<std::int64_t, int>& p, const TimelineBar& b) {
                                            // Compares (day, second) with each bar's (day, from),
                                            // so upper_bound lands on the first bar starting after
                                            // the moment.
                                            return p < std::make_pair(b.day, b.from);
                                        });
    if (after == bars.begin()) return nullptr;
    const TimelineBar& b = *std::prev(after);
    // The bar before that one must lie on the same day and end after the second; a gap between
    // bars gives null.
    return b.day == day && second < b.to ? &b : nullptr;
}

std::int64_t DriverTimelineBars::continuousDrivingAt(const TimelineBar& bar, int second) const {
    const TDriverInfo& c = changes[bar.change].change;
    std::int64_t seconds = c.ContinueDriving / DateTimeValue::kMsPerSecond;
    // Only a driving state accrues: the time since its change, even from an earlier day, is added
    // to the change's continuous driving.
    if (c.isDriving()) seconds += bar.day * kArchiveSecondsPerDay + second - ToArchiveTime(c.ActiveDate);
    return seconds;
}

QString DriverTimelineBars::hoverText(std::int64_t day, int second) const {
    const TimelineBar* bar = barAt(day, second);
    if (!bar) return QString();
    const TimelineChange& c = changes[bar->change];
    const ArchiveTime at = day * kArchiveSecondsPerDay + second;
    QString text = ArchiveTimeText(at).replace(QLatin1Char('-'), QLatin1Char('/'));
    // When the state began: its time, with its day when that was an earlier day.
    const ArchiveTime since = ToArchiveTime(c.change.ActiveDate);
    QString began = ArchiveTimeText(since).mid(11, 5);
    // When the state began on another day, the day text from index 5, with dashes turned to
    // slashes, is put in front of the start time.
    if (ArchiveDay(since) != day)
        began = ArchiveDayText(since).mid(5).replace(QLatin1Char('-'), QLatin1Char('/')) + QLatin1Char(' ') +
                began;
    text += QStringLiteral("  %1（%2 起）\n車輛：%3\n連續駕駛：%4")
                .arg(TimelineStateName(bar->state), began, c.vehicle,
                     HoursMinutesText(continuousDrivingAt(*bar, second)));
    return text;
}

QString TimelineStateName(std::uint8_t state) {
    switch (state) {
    case kStateDriving:
        return QStringLiteral("行駛中");
    case kStateStopped:
        return QStringLiteral("車停中");
    case kStateStandby:
        return QStringLiteral("待班中");
    case kStateResting:
        return QStringLiteral("休息中");
    default:
        return QStringLiteral("無狀態");
    }
}

QString OverLimitText(double seconds) {
    // Rounds to whole seconds before splitting: 200.4 s gives "0h03m20s".
    const auto s = static_cast<std::int64_t>(seconds + 0.5);
    return QStringLiteral("%1h%2m%3s")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString HoursMinutesText(std::int64_t seconds) {
    const bool negative = seconds < 0;
    // Minutes are truncated from the absolute value and the sign is written in front: -3700 s
    // gives "-1h01".
    const std::int64_t minutes = (negative ? -seconds : seconds) / 60;
    return QStringLiteral("%1%2h%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(minutes / 60)
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
