#pragma once
// What the driver window and the printed report read of a driver.
#include "fleet/DriverTimelineBars.h"
#include "fleet/db/FleetQueries.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class FleetDatabase;

// What the driver window and the printed report show of a driver's period:
// his days and changes (with the minutes over the limit), and where the
// archive lives.
struct FleetDriverView {
    FleetDriverReport report;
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
