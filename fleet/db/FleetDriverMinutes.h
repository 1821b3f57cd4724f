#pragma once
// The minutes of a driver's period in which he went over the speed limit, in
// every vehicle he drove: a minute belongs to the driver whose change in that
// vehicle is the last at or before it (the charts' rule), and counts when any
// of its half-second speeds is above the limit. Also what the driver window
// and the printed report read of a driver.
#include "fleet/DriverTimelineBars.h"
#include "fleet/db/FleetQueries.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class FleetDatabase;

std::vector<OverLimitMinute> FleetOverLimitMinutes(FleetDatabase& db, const FleetDriverReport& report);

// What the driver window and the printed report show of a driver's period:
// his days and changes, the minutes over the limit, and where the archive lives.
struct FleetDriverView {
    FleetDriverReport report;
    // The driver's last change in the week before the period, marked: the state
    // he was in when the period began.
    std::optional<TimelineChange> before;
    std::vector<OverLimitMinute> overLimit;
    QString database; // the archive's address, without any password

    // The changes to draw: the one before the period, then the period's.
    std::vector<TimelineChange> drawnTimeline() const;
};

// Nothing when the archive knows no such driver. The period defaults as in
// FleetDriverDays (the 28 days up to the driver's last change).
std::optional<FleetDriverView> FleetDriverViewOf(FleetDatabase& db, const QString& identity,
                                                 std::optional<std::int64_t> fromDay,
                                                 std::optional<std::int64_t> toDay, int limitKmh);

// The speed limit of the settings (SpeedLimit in [SET]), 90 km/h when absent.
int FleetSpeedLimitSetting();
