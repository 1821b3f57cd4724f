#pragma once
// A driver's days over a period, from the merged timeline of his changes in
// every vehicle and the speed minutes of those vehicles: the time in each
// state, the longest continuous driving, the vehicles, the distance, the top
// speed and the time over the speed limit, and every change the driver tab
// would paint red for four hours of continuous driving.
#include "fleet/ArchiveRecord.h"
#include "fleet/DriverTimeline.h"

#include <QStringList>
#include <cstdint>
#include <vector>

struct DriverDay {
    std::int64_t day = 0; // days since 1970-01-01
    std::int64_t drivingSeconds = 0;
    std::int64_t stoppedSeconds = 0;
    std::int64_t standbySeconds = 0;
    std::int64_t restSeconds = 0;
    std::int64_t longestContinuousDrivingSeconds = 0;
    QStringList vehicles; // sorted
    double metres = 0.0;
    int maxSpeed = 0;
    std::int64_t overLimitHalfSeconds = 0;
    std::vector<std::int64_t> records; // the archive's records the day stands on, sorted

    double overLimitSeconds() const { return overLimitHalfSeconds / 2.0; }
};

// A speed minute of the driver in which he went over the limit.
struct OverLimitMinute {
    ArchiveTime minute = 0;
    QString vehicle;
    int halfSeconds = 0; // samples above the limit
    int maxSpeed = 0;
};

struct FourHourStretch {
    ArchiveTime at = 0;
    QString vehicle;
    std::int64_t continuousDrivingSeconds = 0;
    std::int64_t record = 0;
};

// The changes of every driver in one vehicle, in time order, and its speed
// minutes: a minute belongs to the driver whose change is the last at or
// before it.
struct VehicleMinutes {
    QString vehicle;
    std::vector<ArchiveChange> changes;
    std::vector<ArchiveSpeedMinute> minutes;
};

struct DriverPeriod {
    std::vector<DriverDay> days; // the days of the period with any time or minute of the driver
    std::vector<FourHourStretch> fourHours;
    std::vector<OverLimitMinute> overLimit; // in time order
};

// timeline: the driver's merged and marked changes, which may begin before the
// period (so that continuous driving runs into it) and run past it (so that the
// last change of the period lasts until the next). A state lasts from its
// change to the next change (the last one 60 s), split at midnight; only the
// parts within the period count.
DriverPeriod DriverPeriodOf(const QString& identity, const std::vector<TimelineChange>& timeline,
                            const std::vector<VehicleMinutes>& vehicles, std::int64_t fromDay,
                            std::int64_t toDay, int limitKmh);
