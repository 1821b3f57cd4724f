#pragma once
// A driver's time across vehicles: every activity change of one driver identity
// from the activity lists of several vehicles, merged in time order and marked
// by the very passes the driver tab uses for one record, so that continuous
// driving and rest run on from one truck into the next.
#include "analysis/TDriverInfo.h"

#include <QString>
#include <cstdint>
#include <vector>

// The activity changes of one vehicle, as its record's driver tab lists them.
struct VehicleActivity {
    QString vehicle; // the plate
    std::vector<TDriverInfo> changes;
    // The archive's record of each change, when known (as many as changes, or none).
    std::vector<std::int64_t> records;
};

// One change of the merged timeline and the vehicle it was logged in.
struct TimelineChange {
    QString vehicle;
    TDriverInfo change;
    std::int64_t record = 0; // the archive's record it came from; 0 when not known
};

// The changes of the driver `identity` (the first 10 characters of the driver
// text) from every vehicle, in time order; changes at one time keep the order
// of the vehicles as given, then their own. A change at the same time, with the
// same activity byte and in the same vehicle (the same change in two downloads
// of one recorder) is kept once. The durations, continuous driving, rest and
// rest marks are worked out afresh over the merged list.
std::vector<TimelineChange> DriverTimeline(const QString& identity,
                                           const std::vector<VehicleActivity>& vehicles);
