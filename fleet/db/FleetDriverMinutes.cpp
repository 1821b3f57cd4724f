/*
 * Builds what the driver window and the printed report read of a driver: FleetDriverViewOf wraps
 * the report from FleetDriverDays with the archive's address, drawnTimeline puts the change in
 * force before the period ahead of the period's changes, and FleetSpeedLimitSetting reads the
 * speed limit from the settings.
 */
#include "fleet/db/FleetDriverMinutes.h"

#include "fleet/db/FleetDatabase.h"
#include "fleet/db/FleetQueries.h"
#include "settings/Tools.h"

std::optional<FleetDriverView> FleetDriverViewOf(FleetDatabase& db, const QString& identity,
                                                 std::optional<std::int64_t> fromDay,
                                                 std::optional<std::int64_t> toDay, int limitKmh) {
    std::optional<FleetDriverReport> report = FleetDriverDays(db, identity, fromDay, toDay, limitKmh);
    if (!report) return std::nullopt;
    FleetDriverView view;
    view.report = std::move(*report);
    view.database = db.address().text();
    return view;
}

std::vector<TimelineChange> FleetDriverView::drawnTimeline() const {
    std::vector<TimelineChange> changes;
    // One extra slot for the optional change before the period, so the insert below never has to
    // reallocate.
    changes.reserve(report.timeline.size() + 1);
    if (report.before) changes.push_back(*report.before);
    changes.insert(changes.end(), report.timeline.begin(), report.timeline.end());
    return changes;
}

int FleetSpeedLimitSetting() {
    constexpr int kDefaultLimit = 90;
    bool ok = false;
    const int v =
        ReadIniString(QString::fromLatin1(kSettingsSection), QStringLiteral("SpeedLimit"), QString())
            .trimmed()
            .toInt(&ok);
    // A missing, blank, non-numeric, zero or negative value falls back to 90; for example " 0 "
    // trims to "0", toInt gives 0, and the result is 90.
    return ok && v > 0 ? v : kDefaultLimit;
}
