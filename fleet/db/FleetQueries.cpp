/*
 * Reads the archive database for the fleet windows. It lists vehicles, drivers and records, builds
 * a driver's report over a period of days and a vehicle's summary per day, and reassembles a
 * record's stored bytes. Times are archive seconds, and the code takes day d to span [d *
 * kArchiveSecondsPerDay, (d + 1) * kArchiveSecondsPerDay). Most failed queries simply leave a
 * result empty. The driver report reads changes several days either side of its period so that
 * states carry over the period's edges, then hands them to DriverTimeline and DriverPeriodOf.
 */
#include "fleet/db/FleetQueries.h"

#include "analysis/DriverActivityMarking.h"
#include "fleet/db/FleetDatabase.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <map>
#include <set>

namespace {
// How far before a period the driver's changes are read, so that continuous
// driving and rest run into it as they stood, and how far after, so that the
// period's last state lasts until the next change.
constexpr std::int64_t kDaysBefore = 7;
constexpr std::int64_t kDaysAfter = 2;
// A period given by only one end, or by neither, spans this many days.
constexpr std::int64_t kDefaultPeriodDays = 28;

QVariant big(std::int64_t v) {
    // Binds explicitly as qint64, so the driver always receives a 64-bit integer.
    return QVariant::fromValue<qint64>(v);
}

// The days that the spans cover, each once, sorted.
std::set<std::int64_t> coveredDays(const std::vector<std::pair<ArchiveTime, ArchiveTime>>& spans) {
    std::set<std::int64_t> days;
    // Each span counts every day from its first to its last inclusive; for example, days 10 to 12
    // add 10, 11 and 12, and overlapping spans count once.
    for (const auto& [first, last] : spans)
        for (std::int64_t d = ArchiveDay(first); d <= ArchiveDay(last); ++d)
            days.insert(d);
    return days;
}

std::vector<std::pair<ArchiveTime, ArchiveTime>> recordSpans(FleetDatabase& db, const QString& plate) {
    std::vector<std::pair<ArchiveTime, ArchiveTime>> spans;
    QSqlQuery q(db.connection());
    q.prepare(
        QStringLiteral("SELECT first_at, last_at FROM records WHERE plate = ? AND first_at IS NOT NULL"));
    q.addBindValue(plate);
    if (q.exec())
        while (q.next())
            spans.emplace_back(q.value(0).toLongLong(), q.value(1).toLongLong());
    return spans;
}

std::optional<std::int64_t> vehicleId(FleetDatabase& db, const QString& plate) {
    QSqlQuery q(db.connection());
    q.prepare(QStringLiteral("SELECT id FROM vehicles WHERE plate = ?"));
    q.addBindValue(plate);
    // Empty when the plate is unknown or the query fails.
    if (!q.exec() || !q.next()) return std::nullopt;
    return q.value(0).toLongLong();
}

// Every change in the vehicle within [from, to), in time order.
std::vector<ArchiveChange> vehicleChanges(FleetDatabase& db, std::int64_t vehicle, ArchiveTime from,
                                          ArchiveTime to) {
    std::vector<ArchiveChange> changes;
    QSqlQuery q(db.connection());
    // Forward-only, so that rows are not kept once they have been read.
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT at, seq, identity, driver_text, activity FROM activity "
                             "WHERE vehicle_id = ? AND at >= ? AND at < ? ORDER BY at, seq"));
    q.addBindValue(big(vehicle));
    q.addBindValue(big(from));
    q.addBindValue(big(to));
    if (q.exec())
        while (q.next()) {
            ArchiveChange c;
            c.at = q.value(0).toLongLong();
            c.seq = q.value(1).toInt();
            c.identity = q.value(2).toString();
            c.driverText = q.value(3).toString();
            c.activity = static_cast<std::uint8_t>(q.value(4).toInt());
            changes.push_back(std::move(c));
        }
    return changes;
}

std::vector<ArchiveSpeedMinute> vehicleMinutes(FleetDatabase& db, std::int64_t vehicle, ArchiveTime from,
                                               ArchiveTime to) {
    std::vector<ArchiveSpeedMinute> minutes;
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT hour, minutes FROM speed_hours "
                             "WHERE vehicle_id = ? AND hour >= ? AND hour < ? ORDER BY hour"));
    q.addBindValue(big(vehicle));
    // Starts at the hour that holds from, because that hour can contain minutes at or after from;
    // every unpacked minute is then filtered to [from, to).
    q.addBindValue(big(ArchiveHourOf(from)));
    q.addBindValue(big(to));
    if (q.exec())
        while (q.next())
            for (const ArchiveSpeedMinute& m :
                 UnpackSpeedHour(q.value(0).toLongLong(), q.value(1).toByteArray()))
                if (m.minute >= from && m.minute < to) minutes.push_back(m);
    return minutes;
}

// Reads the columns in kRecordColumns order; first and last stay empty when the stored value is
// null.
FleetRecordInfo recordInfo(const QSqlQuery& q) {
    FleetRecordInfo r;
    r.id = q.value(0).toLongLong();
    r.sha256 = q.value(1).toString().toLatin1();
    r.fileName = q.value(2).toString();
    r.plate = q.value(3).toString();
    r.verifyLine = q.value(4).toString();
    r.verified = q.value(5).toInt() != 0;
    if (!q.value(6).isNull()) r.first = q.value(6).toLongLong();
    if (!q.value(7).isNull()) r.last = q.value(7).toLongLong();
    return r;
}

const QString kRecordColumns = QStringLiteral(
    "SELECT id, sha256, file_name, plate, verify_line, verified, first_at, last_at FROM records");

TDriverInfo driverInfo(const ArchiveChange& c, const QString& paddedIdentity) {
    TDriverInfo d;
    d.ActiveDate = FromArchiveTime(c.at);
    d.ActiveType = c.activity;
    // The given identity, padded to kDriverIdentityChars, replaces the front of the stored text;
    // the rest of the text is kept after it.
    d.szDriver = paddedIdentity + c.driverText.mid(kDriverIdentityChars);
    return d;
}
} // namespace

std::vector<FleetVehicle> FleetVehicles(FleetDatabase& db) {
    // Keyed by plate, so the output comes out sorted by plate.
    std::map<QString, FleetVehicle> vehicles;
    std::map<QString, std::vector<std::pair<ArchiveTime, ArchiveTime>>> spans;
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT plate, verified, first_at, last_at FROM records")))
        while (q.next()) {
            // operator[] creates the vehicle at its first record.
            FleetVehicle& v = vehicles[q.value(0).toString()];
            v.plate = q.value(0).toString();
            ++v.records;
            if (q.value(1).toInt() == 0) ++v.unverified;
            if (!q.value(2).isNull())
                spans[v.plate].emplace_back(q.value(2).toLongLong(), q.value(3).toLongLong());
        }
    std::vector<FleetVehicle> out;
    for (auto& [plate, v] : vehicles) {
        // A vehicle whose records all lack times has 0 days, and its first and last stay unset.
        const std::set<std::int64_t> days = coveredDays(spans[plate]);
        v.days = static_cast<int>(days.size());
        if (!days.empty()) {
            v.first = *days.begin();
            v.last = *days.rbegin();
        }
        out.push_back(v);
    }
    return out;
}

std::vector<FleetDriver> FleetDrivers(FleetDatabase& db) {
    std::vector<FleetDriver> out;
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.exec(
            QStringLiteral("SELECT d.identity, d.name, v.plate, MIN(a.at), MAX(a.at) FROM activity a "
                           "JOIN drivers d ON d.identity = a.identity JOIN vehicles v ON v.id = a.vehicle_id "
                           "GROUP BY d.identity, d.name, v.plate ORDER BY d.identity, v.plate")))
        return out;
    while (q.next()) {
        const QString id = q.value(0).toString();
        // The rows are sorted by identity, so each driver's rows are consecutive; each row adds
        // one vehicle.
        if (out.empty() || out.back().identity != id) {
            out.push_back({id, q.value(1).toString(), {}, {}, {}});
        }
        FleetDriver& d = out.back();
        d.vehicles << q.value(2).toString();
        const ArchiveTime first = q.value(3).toLongLong(), last = q.value(4).toLongLong();
        // value_or seeds the value with the row's own time the first time, so first and last
        // become the extremes across all the driver's vehicles.
        d.first = std::min(d.first.value_or(first), first);
        d.last = std::max(d.last.value_or(last), last);
    }
    return out;
}

std::vector<FleetRecordInfo> FleetRecords(FleetDatabase& db, const QString& plate) {
    std::vector<FleetRecordInfo> out;
    QSqlQuery q(db.connection());
    q.prepare(kRecordColumns + (plate.isEmpty() ? QString() : QStringLiteral(" WHERE plate = ?")) +
              QStringLiteral(" ORDER BY plate, first_at, id"));
    if (!plate.isEmpty()) q.addBindValue(plate);
    if (q.exec())
        while (q.next())
            out.push_back(recordInfo(q));
    return out;
}

std::optional<FleetDriverReport> FleetDriverDays(FleetDatabase& db, const QString& identity,
                                                 std::optional<std::int64_t> fromDay,
                                                 std::optional<std::int64_t> toDay, int limitKmh) {
    FleetDriverReport report;
    report.identity = identity;
    report.limitKmh = limitKmh;
    {
        QSqlQuery q(db.connection());
        q.prepare(QStringLiteral(
            "SELECT d.name, MAX(a.at) FROM drivers d JOIN activity a ON a.identity = d.identity "
            "WHERE d.identity = ? GROUP BY d.name"));
        q.addBindValue(identity);
        // The join requires at least one change, so a driver without changes counts as unknown.
        if (!q.exec() || !q.next()) return std::nullopt;
        report.name = q.value(0).toString();
        const std::int64_t lastDay = ArchiveDay(q.value(1).toLongLong());
        // For example, with only fromDay 100, toDay becomes 127; with only toDay 127, fromDay
        // becomes 100; with neither, toDay is the day of the driver's last change and fromDay is
        // 27 days earlier.
        report.toDay = toDay.value_or(fromDay ? *fromDay + kDefaultPeriodDays - 1 : lastDay);
        report.fromDay = fromDay.value_or(report.toDay - kDefaultPeriodDays + 1);
    }
    // With days 100 to 127, changes are read from the start of day 93 to the start of day 129, and
    // the period itself is [start of day 100, start of day 128).
    const ArchiveTime readFrom = (report.fromDay - kDaysBefore) * kArchiveSecondsPerDay;
    const ArchiveTime readTo = (report.toDay + kDaysAfter) * kArchiveSecondsPerDay;
    const ArchiveTime periodFrom = report.fromDay * kArchiveSecondsPerDay;
    const ArchiveTime periodTo = (report.toDay + 1) * kArchiveSecondsPerDay;

    // The driver's changes in every vehicle, by vehicle.
    std::map<QString, VehicleActivity> byVehicle;
    std::map<QString, std::int64_t> vehicleIds;
    // The third argument truncates an identity longer than kDriverIdentityChars.
    const QString padded = identity.leftJustified(kDriverIdentityChars, QLatin1Char(' '), true);
    {
        QSqlQuery q(db.connection());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "SELECT v.plate, a.vehicle_id, a.at, a.seq, a.driver_text, a.activity, a.record_id "
            "FROM activity a JOIN vehicles v ON v.id = a.vehicle_id "
            "WHERE a.identity = ? AND a.at >= ? AND a.at < ? ORDER BY a.at, a.seq"));
        q.addBindValue(identity);
        q.addBindValue(big(readFrom));
        q.addBindValue(big(readTo));
        if (q.exec())
            while (q.next()) {
                const QString plate = q.value(0).toString();
                // Remembers each vehicle's id for the per-vehicle queries below.
                vehicleIds[plate] = q.value(1).toLongLong();
                ArchiveChange c;
                c.at = q.value(2).toLongLong();
                c.seq = q.value(3).toInt();
                c.driverText = q.value(4).toString();
                c.activity = static_cast<std::uint8_t>(q.value(5).toInt());
                VehicleActivity& v = byVehicle[plate];
                v.vehicle = plate;
                v.changes.push_back(driverInfo(c, padded));
                // records runs parallel to changes, one record id per change.
                v.records.push_back(q.value(6).toLongLong());
            }
    }
    std::vector<VehicleActivity> activities;
    for (auto& [plate, v] : byVehicle)
        activities.push_back(std::move(v));
    const std::vector<TimelineChange> timeline = DriverTimeline(padded, activities);

    std::vector<VehicleMinutes> minutes;
    // For every vehicle the driver used, this reads all of that vehicle's changes, whoever made
    // them, from readFrom up to the period's end, together with its speed minutes inside the
    // period. DriverPeriodOf weighs them against limitKmh.
    for (const auto& [plate, id] : vehicleIds)
        minutes.push_back({plate, vehicleChanges(db, id, readFrom, periodTo),
                           vehicleMinutes(db, id, periodFrom, periodTo)});
    report.period = DriverPeriodOf(identity, timeline, minutes, report.fromDay, report.toDay, limitKmh);

    std::set<std::int64_t> records;
    // before ends up as the last change met before periodFrom. Changes after the period are read
    // so the last state lasts, but they are not listed.
    for (const TimelineChange& t : timeline) {
        const ArchiveTime at = ToArchiveTime(t.change.ActiveDate);
        if (at < periodFrom) report.before = t;
        if (at >= periodFrom && at < periodTo) report.timeline.push_back(t);
    }
    for (const DriverDay& d : report.period.days)
        records.insert(d.records.begin(), d.records.end());
    for (const FourHourStretch& f : report.period.fourHours)
        records.insert(f.record);
    // Collects the records referenced by the days and the four-hour stretches. The ids are numbers
    // taken from the set, and an empty list is skipped because IN () would be invalid.
    if (!records.empty()) {
        QStringList ids;
        for (const std::int64_t id : records)
            ids << QString::number(id);
        QSqlQuery q(db.connection());
        if (q.exec(kRecordColumns +
                   QStringLiteral(" WHERE id IN (%1) ORDER BY plate, first_at, id").arg(ids.join(','))))
            while (q.next())
                report.records.push_back(recordInfo(q));
    }
    return report;
}

std::optional<FleetVehicleReport> FleetVehicleDays(FleetDatabase& db, const QString& plate,
                                                   std::optional<std::int64_t> fromDay,
                                                   std::optional<std::int64_t> toDay) {
    const std::optional<std::int64_t> vehicle = vehicleId(db, plate);
    if (!vehicle) return std::nullopt;
    const std::set<std::int64_t> covered = coveredDays(recordSpans(db, plate));
    FleetVehicleReport report;
    report.plate = plate;
    // By default the period runs from the first to the last recorded day; with no recorded days it
    // is day 0 alone.
    report.fromDay = fromDay.value_or(covered.empty() ? 0 : *covered.begin());
    report.toDay = toDay.value_or(covered.empty() ? report.fromDay : *covered.rbegin());
    const ArchiveTime periodFrom = report.fromDay * kArchiveSecondsPerDay;
    const ArchiveTime periodTo = (report.toDay + 1) * kArchiveSecondsPerDay;

    std::map<std::int64_t, FleetVehicleDay> days;
    // Creates a day when it is first used, so only days with speed, a change or an event are
    // listed.
    const auto dayOf = [&days](std::int64_t day) -> FleetVehicleDay& {
        FleetVehicleDay& d = days[day];
        d.day = day;
        return d;
    };
    for (const ArchiveSpeedMinute& m : vehicleMinutes(db, *vehicle, periodFrom, periodTo)) {
        FleetVehicleDay& d = dayOf(ArchiveDay(m.minute));
        d.metres += m.metres;
        d.maxSpeed = std::max<int>(d.maxSpeed, *std::max_element(m.speeds.begin(), m.speeds.end()));
    }
    // Driving lasts from a driving change to the vehicle's next change (the last 60 s), split at midnight.
    const std::vector<ArchiveChange> changes =
        vehicleChanges(db, *vehicle, periodFrom - kArchiveSecondsPerDay, periodTo + kArchiveSecondsPerDay);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const ArchiveChange& c = changes[i];
        // Drivers are listed only from changes inside the period, each once, and empty identities
        // are skipped.
        if (c.at >= periodFrom && c.at < periodTo) {
            FleetVehicleDay& d = dayOf(ArchiveDay(c.at));
            if (!c.identity.isEmpty() && !d.drivers.contains(c.identity)) d.drivers << c.identity;
        }
        if ((c.activity & kActivityCodeMask) != kStateDriving) continue;
        const ArchiveTime until = i + 1 < changes.size()
                                      ? changes[i + 1].at
                                      : c.at + kLastChangeLasts / DateTimeValue::kMsPerSecond;
        for (ArchiveTime from = std::max(c.at, periodFrom); from < std::min(until, periodTo);) {
            const std::int64_t day = ArchiveDay(from);
            // Cuts at midnight: for example, driving from 23:50 on day 5 until a change at 00:20
            // on day 6 adds 600 s to day 5 and 1200 s to day 6.
            const ArchiveTime to = std::min({until, periodTo, (day + 1) * kArchiveSecondsPerDay});
            dayOf(day).drivingSeconds += to - from;
            from = to;
        }
    }
    {
        QSqlQuery q(db.connection());
        q.prepare(QStringLiteral(
            "SELECT start_at FROM events WHERE vehicle_id = ? AND start_at >= ? AND start_at < ?"));
        q.addBindValue(big(*vehicle));
        q.addBindValue(big(periodFrom));
        q.addBindValue(big(periodTo));
        if (q.exec())
            while (q.next())
                ++dayOf(ArchiveDay(q.value(0).toLongLong())).events;
    }
    for (auto& [day, d] : days) {
        d.drivers.sort();
        report.days.push_back(d);
    }
    for (std::int64_t d = report.fromDay; d <= report.toDay; ++d)
        if (!covered.count(d)) report.gaps.push_back(d);
    return report;
}

std::optional<QByteArray> FleetRecordBytes(FleetDatabase& db, const QByteArray& sha256) {
    QSqlQuery q(db.connection());
    q.prepare(
        QStringLiteral("SELECT r.size, p.bytes FROM records r JOIN record_pieces p ON p.record_id = r.id "
                       "WHERE r.sha256 = ? ORDER BY p.piece"));
    // Lower-cased to match the stored hex.
    q.addBindValue(QString::fromLatin1(sha256.toLower()));
    if (!q.exec()) return std::nullopt;
    QByteArray bytes;
    std::optional<qint64> size;
    while (q.next()) {
        if (!size) {
            size = q.value(0).toLongLong();
            bytes.reserve(*size);
        }
        bytes += q.value(1).toByteArray();
    }
    // Empty when the query fails, no pieces exist, or the pieces do not add up to the stored size;
    // for example, a size of 10 with pieces of 4 and 4 bytes gives 8 and returns nothing.
    if (!size || bytes.size() != *size) return std::nullopt;
    return bytes;
}
