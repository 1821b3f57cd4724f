#include "fleet/db/FleetDriverMinutes.h"

#include "fleet/db/FleetDatabase.h"
#include "fleet/db/FleetQueries.h"
#include "settings/Tools.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <set>

namespace {
// A change of a vehicle: when, and whose.
struct OwnerChange {
    ArchiveTime at = 0;
    QString identity;
};
} // namespace

std::vector<OverLimitMinute> FleetOverLimitMinutes(FleetDatabase& db, const FleetDriverReport& report) {
    std::vector<OverLimitMinute> out;
    std::set<QString> plates;
    for (const TimelineChange& t : report.timeline)
        plates.insert(t.vehicle);
    for (const DriverDay& d : report.period.days)
        for (const QString& v : d.vehicles)
            plates.insert(v);
    const ArchiveTime periodFrom = report.fromDay * kArchiveSecondsPerDay;
    const ArchiveTime periodTo = (report.toDay + 1) * kArchiveSecondsPerDay;
    // The owner of the period's first minutes may have changed in days before it.
    const ArchiveTime changesFrom = periodFrom - 7 * kArchiveSecondsPerDay;
    const QString identity = report.identity.trimmed();

    for (const QString& plate : plates) {
        std::vector<OwnerChange> changes;
        {
            QSqlQuery q(db.connection());
            q.setForwardOnly(true);
            q.prepare(QStringLiteral(
                "SELECT a.at, a.identity FROM activity a JOIN vehicles v ON v.id = a.vehicle_id "
                "WHERE v.plate = ? AND a.at >= ? AND a.at < ? ORDER BY a.at, a.seq"));
            q.addBindValue(plate);
            q.addBindValue(QVariant::fromValue<qint64>(changesFrom));
            q.addBindValue(QVariant::fromValue<qint64>(periodTo));
            if (!q.exec()) continue;
            while (q.next())
                changes.push_back({q.value(0).toLongLong(), q.value(1).toString().trimmed()});
        }
        QSqlQuery q(db.connection());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "SELECT s.minute, s.speeds FROM speed_minutes s JOIN vehicles v ON v.id = s.vehicle_id "
            "WHERE v.plate = ? AND s.minute >= ? AND s.minute < ? ORDER BY s.minute"));
        q.addBindValue(plate);
        q.addBindValue(QVariant::fromValue<qint64>(periodFrom));
        q.addBindValue(QVariant::fromValue<qint64>(periodTo));
        if (!q.exec()) continue;
        while (q.next()) {
            const ArchiveTime minute = q.value(0).toLongLong();
            const QByteArray speeds = q.value(1).toByteArray();
            OverLimitMinute m{minute, plate, 0, 0};
            for (const char s : speeds) {
                const int kmh = static_cast<std::uint8_t>(s);
                m.maxSpeed = std::max(m.maxSpeed, kmh);
                if (kmh > report.limitKmh) ++m.halfSeconds;
            }
            if (m.halfSeconds == 0) continue;
            const auto after = std::upper_bound(changes.begin(), changes.end(), minute,
                                                [](ArchiveTime t, const OwnerChange& c) { return t < c.at; });
            if (after == changes.begin() || std::prev(after)->identity != identity) continue;
            out.push_back(std::move(m));
        }
    }
    std::sort(out.begin(), out.end(),
              [](const OverLimitMinute& a, const OverLimitMinute& b) { return a.minute < b.minute; });
    return out;
}

std::optional<FleetDriverView> FleetDriverViewOf(FleetDatabase& db, const QString& identity,
                                                 std::optional<std::int64_t> fromDay,
                                                 std::optional<std::int64_t> toDay, int limitKmh) {
    std::optional<FleetDriverReport> report = FleetDriverDays(db, identity, fromDay, toDay, limitKmh);
    if (!report) return std::nullopt;
    FleetDriverView view;
    view.report = std::move(*report);
    view.overLimit = FleetOverLimitMinutes(db, view.report);
    view.database = db.address().text();
    // The week before, marked as it stood, for the state the period begins in.
    const std::int64_t from = view.report.fromDay;
    if (const std::optional<FleetDriverReport> week =
            FleetDriverDays(db, identity, from - 7, from - 1, limitKmh);
        week && !week->timeline.empty())
        view.before = week->timeline.back();
    return view;
}

std::vector<TimelineChange> FleetDriverView::drawnTimeline() const {
    std::vector<TimelineChange> changes;
    changes.reserve(report.timeline.size() + 1);
    if (before) changes.push_back(*before);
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
    return ok && v > 0 ? v : kDefaultLimit;
}
