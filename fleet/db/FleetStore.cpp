#include "fleet/db/FleetStore.h"

#include "fleet/db/FleetDatabase.h"
#include "recordfile/TVDR.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <charconv>
#include <map>
#include <stdexcept>
#include <tuple>

namespace {
// Rows per INSERT statement: large enough that a record of millions of rows
// takes a few thousand round trips, small enough for any statement limit.
constexpr std::size_t kRowsPerInsert = 1000;

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void fail(const QSqlQuery& q) {
    throw StoreError(q.lastError().text().toStdString());
}

void run(QSqlQuery& q) {
    if (!q.exec()) fail(q);
}

void run(QSqlQuery& q, const QString& sql) {
    if (!q.exec(sql)) fail(q);
}

void append(QByteArray& out, std::int64_t n) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr - buf);
}

void append(QByteArray& out, double d) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr - buf);
}

// Writes rows as multi-row INSERT statements of numbers and blob literals only;
// texts always go through bound values.
template <typename Row, typename Values>
void insertRows(QSqlDatabase& db, const char* head, const std::vector<const Row*>& rows, Values values) {
    QSqlQuery q(db);
    for (std::size_t begin = 0; begin < rows.size(); begin += kRowsPerInsert) {
        const std::size_t end = std::min(rows.size(), begin + kRowsPerInsert);
        QByteArray sql(head);
        sql.reserve(sql.size() + static_cast<qsizetype>((end - begin) * 64));
        for (std::size_t i = begin; i < end; ++i) {
            sql.append(i == begin ? " (" : ",(");
            values(sql, *rows[i]);
            sql.append(')');
        }
        run(q, QString::fromLatin1(sql));
    }
}

// Rows of one table already stored for the vehicle within the record's span,
// by key, with whether their record verified.
template <typename Row> struct Stored {
    Row row;
    bool verified;
};

struct Writer {
    FleetDatabase& db;
    const ArchiveRecord& rec;
    std::int64_t vehicle = 0;
    std::int64_t recordId = 0;
    std::int64_t conflicts = 0;

    QByteArray ids() const {
        QByteArray s;
        append(s, vehicle);
        return s;
    }

    // Splits the record's rows into new ones and ones that replace a stored row.
    template <typename Row, typename Key>
    std::pair<std::vector<const Row*>, std::vector<const Row*>>
    sortOut(const std::vector<Row>& rows, const std::map<Key, Stored<Row>>& stored, Key (*key)(const Row&)) {
        std::vector<const Row*> fresh, replace;
        fresh.reserve(rows.size());
        for (const Row& r : rows) {
            const auto it = stored.find(key(r));
            if (it == stored.end()) {
                fresh.push_back(&r);
            } else if (!it->second.row.sameContent(r)) {
                ++conflicts;
                if (rec.verification.ok && !it->second.verified) replace.push_back(&r);
            }
        }
        return {std::move(fresh), std::move(replace)};
    }

    QString span(const char* column, std::int64_t first, std::int64_t last) const {
        return QStringLiteral(" WHERE t.vehicle_id = %1 AND t.%2 BETWEEN %3 AND %4")
            .arg(vehicle)
            .arg(QLatin1String(column))
            .arg(first)
            .arg(last);
    }

    void changes() {
        const auto& rows = rec.changes;
        if (rows.empty()) return;
        using Key = std::pair<std::int64_t, int>;
        std::map<Key, Stored<ArchiveChange>> stored;
        QSqlQuery q(db.connection());
        run(q, QStringLiteral("SELECT t.at, t.seq, t.driver_text, t.activity, r.verified FROM activity t "
                              "JOIN records r ON r.id = t.record_id") +
                   span("at", rows.front().at, rows.back().at));
        while (q.next()) {
            ArchiveChange c;
            c.at = q.value(0).toLongLong();
            c.seq = q.value(1).toInt();
            c.driverText = q.value(2).toString();
            c.activity = static_cast<std::uint8_t>(q.value(3).toInt());
            stored.emplace(Key{c.at, c.seq}, Stored<ArchiveChange>{c, q.value(4).toInt() != 0});
        }
        const auto [fresh, replace] = sortOut<ArchiveChange, Key>(rows, stored, [](const ArchiveChange& c) {
            return Key{c.at, c.seq};
        });
        QSqlQuery ins(db.connection());
        ins.prepare(
            QStringLiteral("INSERT INTO activity (vehicle_id, at, seq, identity, driver_text, activity, "
                           "record_id) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const ArchiveChange* c : fresh) {
            ins.addBindValue(QVariant::fromValue<qint64>(vehicle));
            ins.addBindValue(QVariant::fromValue<qint64>(c->at));
            ins.addBindValue(c->seq);
            ins.addBindValue(c->identity);
            ins.addBindValue(c->driverText);
            ins.addBindValue(int(c->activity));
            ins.addBindValue(QVariant::fromValue<qint64>(recordId));
            run(ins);
        }
        QSqlQuery up(db.connection());
        up.prepare(
            QStringLiteral("UPDATE activity SET identity = ?, driver_text = ?, activity = ?, record_id = ? "
                           "WHERE vehicle_id = ? AND at = ? AND seq = ?"));
        for (const ArchiveChange* c : replace) {
            up.addBindValue(c->identity);
            up.addBindValue(c->driverText);
            up.addBindValue(int(c->activity));
            up.addBindValue(QVariant::fromValue<qint64>(recordId));
            up.addBindValue(QVariant::fromValue<qint64>(vehicle));
            up.addBindValue(QVariant::fromValue<qint64>(c->at));
            up.addBindValue(c->seq);
            run(up);
        }
        // The driver's name as the newest record gives it.
        QSqlQuery drv(db.connection());
        drv.prepare(QStringLiteral("INSERT INTO drivers (identity, name) VALUES (?, ?) "
                                   "ON CONFLICT (identity) DO UPDATE SET name = excluded.name"));
        std::map<QString, QString> names;
        for (const ArchiveChange& c : rows)
            if (!c.identity.isEmpty()) names[c.identity] = c.driverText.mid(10).trimmed();
        for (const auto& [id, name] : names) {
            drv.addBindValue(id);
            drv.addBindValue(name);
            run(drv);
        }
    }

    void speed() {
        const auto& rows = rec.speed;
        if (rows.empty()) return;
        std::map<std::int64_t, Stored<ArchiveSpeedMinute>> stored;
        QSqlQuery q(db.connection());
        q.setForwardOnly(true);
        run(q, QStringLiteral("SELECT t.minute, t.speeds, r.verified FROM speed_minutes t "
                              "JOIN records r ON r.id = t.record_id") +
                   span("minute", rows.front().minute, rows.back().minute));
        while (q.next()) {
            ArchiveSpeedMinute m;
            m.minute = q.value(0).toLongLong();
            const QByteArray s = q.value(1).toByteArray();
            std::copy_n(s.constData(), std::min<qsizetype>(s.size(), kArchiveSpeedSamples), m.speeds.begin());
            stored.emplace(m.minute, Stored<ArchiveSpeedMinute>{m, q.value(2).toInt() != 0});
        }
        const auto [fresh, replace] = sortOut<ArchiveSpeedMinute, std::int64_t>(
            rows, stored, [](const ArchiveSpeedMinute& m) { return m.minute; });
        const QByteArray v = ids(), r = QByteArray::number(qint64(recordId));
        insertRows(db.connection(),
                   "INSERT INTO speed_minutes (vehicle_id, minute, speeds, metres, record_id) VALUES", fresh,
                   [&](QByteArray& sql, const ArchiveSpeedMinute& m) {
                       sql += v + ',';
                       append(sql, m.minute);
                       sql += ',' +
                              db.blobLiteral(QByteArray::fromRawData(
                                  reinterpret_cast<const char*>(m.speeds.data()), kArchiveSpeedSamples)) +
                              ',';
                       append(sql, m.metres);
                       sql += ',' + r;
                   });
        QSqlQuery up(db.connection());
        up.prepare(QStringLiteral("UPDATE speed_minutes SET speeds = ?, metres = ?, record_id = ? "
                                  "WHERE vehicle_id = ? AND minute = ?"));
        for (const ArchiveSpeedMinute* m : replace) {
            up.addBindValue(
                QByteArray(reinterpret_cast<const char*>(m->speeds.data()), kArchiveSpeedSamples));
            up.addBindValue(m->metres);
            up.addBindValue(QVariant::fromValue<qint64>(recordId));
            up.addBindValue(QVariant::fromValue<qint64>(vehicle));
            up.addBindValue(QVariant::fromValue<qint64>(m->minute));
            run(up);
        }
    }

    void positions() {
        const auto& rows = rec.positions;
        if (rows.empty()) return;
        std::map<std::int64_t, Stored<ArchivePosition>> stored;
        QSqlQuery q(db.connection());
        q.setForwardOnly(true);
        run(q, QStringLiteral("SELECT t.minute, t.latitude, t.longitude, t.speed, t.altitude, r.verified "
                              "FROM positions t JOIN records r ON r.id = t.record_id") +
                   span("minute", rows.front().minute, rows.back().minute));
        while (q.next()) {
            ArchivePosition p{q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble(),
                              q.value(3).toInt(), q.value(4).toInt()};
            stored.emplace(p.minute, Stored<ArchivePosition>{p, q.value(5).toInt() != 0});
        }
        const auto [fresh, replace] = sortOut<ArchivePosition, std::int64_t>(
            rows, stored, [](const ArchivePosition& p) { return p.minute; });
        const QByteArray v = ids(), r = QByteArray::number(qint64(recordId));
        insertRows(db.connection(),
                   "INSERT INTO positions (vehicle_id, minute, latitude, longitude, speed, altitude, "
                   "record_id) VALUES",
                   fresh, [&](QByteArray& sql, const ArchivePosition& p) {
                       sql += v + ',';
                       append(sql, p.minute);
                       sql += ',';
                       append(sql, p.latitude);
                       sql += ',';
                       append(sql, p.longitude);
                       sql += ',';
                       append(sql, std::int64_t{p.speed});
                       sql += ',';
                       append(sql, std::int64_t{p.altitude});
                       sql += ',' + r;
                   });
        QSqlQuery up(db.connection());
        up.prepare(
            QStringLiteral("UPDATE positions SET latitude = ?, longitude = ?, speed = ?, altitude = ?, "
                           "record_id = ? WHERE vehicle_id = ? AND minute = ?"));
        for (const ArchivePosition* p : replace) {
            up.addBindValue(p->latitude);
            up.addBindValue(p->longitude);
            up.addBindValue(p->speed);
            up.addBindValue(p->altitude);
            up.addBindValue(QVariant::fromValue<qint64>(recordId));
            up.addBindValue(QVariant::fromValue<qint64>(vehicle));
            up.addBindValue(QVariant::fromValue<qint64>(p->minute));
            run(up);
        }
    }

    void events() {
        const auto& rows = rec.events;
        if (rows.empty()) return;
        using Key = std::tuple<std::int64_t, bool, int>;
        std::map<Key, Stored<ArchiveEvent>> stored;
        std::int64_t first = rows.front().start, last = first;
        for (const ArchiveEvent& e : rows) {
            first = std::min(first, e.start);
            last = std::max(last, e.start);
        }
        QSqlQuery q(db.connection());
        run(q, QStringLiteral("SELECT t.start_at, t.is_event, t.code, t.end_at, t.occurrences, r.verified "
                              "FROM events t JOIN records r ON r.id = t.record_id") +
                   span("start_at", first, last));
        while (q.next()) {
            ArchiveEvent e;
            e.start = q.value(0).toLongLong();
            e.event = q.value(1).toInt() != 0;
            e.code = q.value(2).toInt();
            if (!q.value(3).isNull()) e.end = q.value(3).toLongLong();
            e.count = q.value(4).toInt();
            stored.emplace(Key{e.start, e.event, e.code}, Stored<ArchiveEvent>{e, q.value(5).toInt() != 0});
        }
        const auto [fresh, replace] = sortOut<ArchiveEvent, Key>(rows, stored, [](const ArchiveEvent& e) {
            return Key{e.start, e.event, e.code};
        });
        QSqlQuery ins(db.connection());
        ins.prepare(
            QStringLiteral("INSERT INTO events (vehicle_id, is_event, code, start_at, end_at, occurrences, "
                           "record_id) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const ArchiveEvent* e : fresh) {
            ins.addBindValue(QVariant::fromValue<qint64>(vehicle));
            ins.addBindValue(e->event ? 1 : 0);
            ins.addBindValue(e->code);
            ins.addBindValue(QVariant::fromValue<qint64>(e->start));
            ins.addBindValue(e->end ? QVariant::fromValue<qint64>(*e->end)
                                    : QVariant(QMetaType::fromType<qint64>()));
            ins.addBindValue(e->count);
            ins.addBindValue(QVariant::fromValue<qint64>(recordId));
            run(ins);
        }
        QSqlQuery up(db.connection());
        up.prepare(QStringLiteral("UPDATE events SET end_at = ?, occurrences = ?, record_id = ? "
                                  "WHERE vehicle_id = ? AND start_at = ? AND is_event = ? AND code = ?"));
        for (const ArchiveEvent* e : replace) {
            up.addBindValue(e->end ? QVariant::fromValue<qint64>(*e->end)
                                   : QVariant(QMetaType::fromType<qint64>()));
            up.addBindValue(e->count);
            up.addBindValue(QVariant::fromValue<qint64>(recordId));
            up.addBindValue(QVariant::fromValue<qint64>(vehicle));
            up.addBindValue(QVariant::fromValue<qint64>(e->start));
            up.addBindValue(e->event ? 1 : 0);
            up.addBindValue(e->code);
            run(up);
        }
    }

    void controls() {
        const auto& rows = rec.controls;
        if (rows.empty()) return;
        using Key = std::pair<std::int64_t, int>;
        std::map<Key, Stored<ArchiveControl>> stored;
        QSqlQuery q(db.connection());
        run(q, QStringLiteral("SELECT t.at, t.code FROM control_log t") +
                   span("at", rows.front().at, rows.back().at));
        while (q.next()) {
            const ArchiveControl c{q.value(0).toLongLong(), q.value(1).toInt()};
            stored.emplace(Key{c.at, c.code}, Stored<ArchiveControl>{c, true});
        }
        const auto [fresh, replace] = sortOut<ArchiveControl, Key>(rows, stored, [](const ArchiveControl& c) {
            return Key{c.at, c.code};
        });
        const QByteArray v = ids(), r = QByteArray::number(qint64(recordId));
        insertRows(db.connection(), "INSERT INTO control_log (vehicle_id, at, code, record_id) VALUES", fresh,
                   [&](QByteArray& sql, const ArchiveControl& c) {
                       sql += v + ',';
                       append(sql, c.at);
                       sql += ',';
                       append(sql, std::int64_t{c.code});
                       sql += ',' + r;
                   });
    }
};

std::int64_t vehicleId(QSqlDatabase& db, const QString& plate) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT id FROM vehicles WHERE plate = ?"));
    q.addBindValue(plate);
    run(q);
    if (q.next()) return q.value(0).toLongLong();
    q.prepare(QStringLiteral("INSERT INTO vehicles (plate) VALUES (?) RETURNING id"));
    q.addBindValue(plate);
    run(q);
    if (!q.next()) throw StoreError("the vehicle could not be added");
    return q.value(0).toLongLong();
}
} // namespace

bool FleetStore::contains(const QByteArray& sha256) {
    QSqlQuery q(mDb.connection());
    q.prepare(QStringLiteral("SELECT 1 FROM records WHERE sha256 = ?"));
    q.addBindValue(QString::fromLatin1(sha256));
    return q.exec() && q.next();
}

FleetStoreResult FleetStore::store(const ArchiveRecord& rec) {
    FleetStoreResult result;
    if (!mDb.beginWrite(&result.error)) return result;
    try {
        if (contains(rec.sha256)) {
            mDb.rollback();
            result.ok = result.already = true;
            return result;
        }
        Writer w{mDb, rec};
        w.vehicle = vehicleId(mDb.connection(), rec.plate);

        std::optional<std::int64_t> first, last;
        for (const ArchiveBlockSpan& s : rec.spans) {
            if (s.code == kBlockControlLog) continue; // reaches back to the unit's installation
            first = std::min(first.value_or(s.first), s.first);
            last = std::max(last.value_or(s.last), s.last);
        }
        const auto orNull = [](const std::optional<std::int64_t>& v) {
            return v ? QVariant::fromValue<qint64>(*v) : QVariant(QMetaType::fromType<qint64>());
        };
        QSqlQuery q(mDb.connection());
        q.prepare(
            QStringLiteral("INSERT INTO records (sha256, file_name, size, verify_line, verified, plate, "
                           "imported_at, first_at, last_at, bytes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                           "RETURNING id"));
        q.addBindValue(QString::fromLatin1(rec.sha256));
        q.addBindValue(rec.fileName);
        q.addBindValue(QVariant::fromValue<qint64>(rec.bytes.size()));
        q.addBindValue(rec.verification.line);
        q.addBindValue(rec.verification.ok ? 1 : 0);
        q.addBindValue(rec.plate);
        q.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        q.addBindValue(orNull(first));
        q.addBindValue(orNull(last));
        q.addBindValue(rec.bytes);
        run(q);
        if (!q.next()) throw StoreError("the record could not be added");
        w.recordId = q.value(0).toLongLong();
        q.finish();

        QSqlQuery blocks(mDb.connection());
        blocks.prepare(QStringLiteral("INSERT INTO record_blocks (record_id, code, first_at, last_at, "
                                      "row_count) VALUES (?, ?, ?, ?, ?)"));
        for (const ArchiveBlockSpan& s : rec.spans) {
            blocks.addBindValue(QVariant::fromValue<qint64>(w.recordId));
            blocks.addBindValue(s.code);
            blocks.addBindValue(QVariant::fromValue<qint64>(s.first));
            blocks.addBindValue(QVariant::fromValue<qint64>(s.last));
            blocks.addBindValue(s.rows);
            run(blocks);
        }
        w.changes();
        w.speed();
        w.positions();
        w.events();
        w.controls();
        if (!mDb.commit(&result.error)) return result;
        result.ok = true;
        result.conflicts = w.conflicts;
    } catch (const StoreError& e) {
        mDb.rollback();
        result.error = QString::fromStdString(e.what());
    }
    return result;
}
