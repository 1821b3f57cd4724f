/*
 * Collects one identity's changes from several vehicles into a single time-ordered list and drops
 * repeated copies of the same change. It then reruns the activity marking over the whole list, so
 * continuous driving and rest carry across vehicles.
 */
#include "fleet/DriverTimeline.h"

#include "analysis/DriverActivityMarking.h"

#include <algorithm>

std::vector<TimelineChange> DriverTimeline(const QString& identity,
                                           const std::vector<VehicleActivity>& vehicles) {
    std::vector<TimelineChange> merged;
    for (const VehicleActivity& v : vehicles)
        for (std::size_t i = 0; i < v.changes.size(); ++i)
            if (const TDriverInfo& c = v.changes[i]; c.identity() == identity) {
                // A vehicle's records line up with its changes by index; where that list is
                // shorter, the record is 0.
                TimelineChange t{v.vehicle, c, i < v.records.size() ? v.records[i] : 0};
                // Worked out again below, over every vehicle's changes.
                TDriverInfo& d = t.change;
                // Fields the marking pass computes are cleared, so values worked out within one
                // vehicle do not carry into the merged result.
                d.ContinueDriving = d.ContinueRest = d.Continue = d.TempRest = 0;
                d.RestValidFlag = kRestNone;
                d.IsTempFlag = false;
                merged.push_back(std::move(t));
            }
    std::stable_sort(merged.begin(), merged.end(), [](const TimelineChange& a, const TimelineChange& b) {
        return a.change.ActiveDate < b.change.ActiveDate;
    });
    // Equal changes lie next to each other only when their times are equal;
    // among the changes of one time, look back over that time's run.
    std::vector<TimelineChange> unique;
    unique.reserve(merged.size());
    std::size_t runStart = 0;
    for (TimelineChange& t : merged) {
        // A new time starts a new run, and duplicates are looked for only within it: two downloads
        // of one vehicle that each hold an 08:00 change of the same type keep only the first.
        if (!unique.empty() && unique.back().change.ActiveDate != t.change.ActiveDate)
            runStart = unique.size();
        const bool seen =
            std::any_of(unique.begin() + static_cast<std::ptrdiff_t>(runStart), unique.end(),
                        [&t](const TimelineChange& u) {
                            return u.vehicle == t.vehicle && u.change.ActiveType == t.change.ActiveType;
                        });
        if (!seen) unique.push_back(std::move(t));
    }
    std::vector<TDriverInfo> list;
    list.reserve(unique.size());
    for (const TimelineChange& t : unique)
        list.push_back(t.change);
    // Marks the plain list, passing its last index, then copies the marked values back onto the
    // timeline entries by position.
    AnalyseDriverMarkTemp(list, static_cast<int>(list.size()) - 1);
    for (std::size_t i = 0; i < unique.size(); ++i)
        unique[i].change = list[i];
    return unique;
}
