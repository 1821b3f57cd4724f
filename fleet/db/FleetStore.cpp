/*
 * Writes one decoded record into the archive, either in a write transaction of its own or under a
 * savepoint inside an open batch. store checks the record's hash, finds or adds the vehicle,
 * inserts the record row, its original bytes in pieces and its block spans, then has a Writer
 * merge each kind of row: changes, speed, positions, events and controls. Each merge reads the
 * rows already stored for the vehicle within the record's span, splits the record's rows into new
 * ones and replacements, inserts the new ones in multi-row statements and updates the replacements
 * one at a time. Any failed statement throws StoreError, which store catches to take back this
 * record alone; the conflicts the Writer counts are returned in the result.
 */
#include "fleet/db/FleetStore.h"

#include "analysis/TDriverInfo.h"
#include "fleet/db/FleetDatabase.h"
#include "recordfile/TVDR.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <stdexcept>
#include <tuple>

namespace {
// Rows per INSERT statement: large enough that a record of millions of rows
// takes a few thousand round trips, small enough for any statement limit.
// Rows per INSERT statement. PostgreSQL: many, so that a record of millions
// of rows takes a few thousand round trips. SQLite has no round trips, and Qt
// looks up every bound value of a statement by its position among all the
// others, so one row a statement, prepared once, is quickest there.
std::size_t rowsPerInsert(const QSqlDatabase& db) {
    // Only the QPSQL driver gets 400; every other driver gets 1. With 1000 rows on PostgreSQL,
    // insertRows runs statements of 400, 400 and 200 rows.
    return db.driverName() == QLatin1String("QPSQL") ? 400 : 1;
}
// The original bytes of a record are kept in pieces of this size.
constexpr qsizetype kRecordPieceBytes = 1 << 20;

// The only exception store catches. It is thrown by fail and by the two checks for a missing
// returned id.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Carries the driver's error text into the exception, so store can hand it back as result.error.
void fail(const QSqlQuery& q) {
    throw StoreError(q.lastError().text().toStdString());
}

// Runs a prepared query; the overload below runs SQL text directly. Both throw on failure instead
// of returning false.
void run(QSqlQuery& q) {
    if (!q.exec()) fail(q);
}

void run(QSqlQuery& q, const QString& sql) {
    if (!q.exec(sql)) fail(q);
}

// Writes rows as multi-row INSERT statements with bound values: a record of
// many thousand rows takes a few dozen statements, and blobs go to the
// database as bytes, never as text.
// tail: what follows the rows (an ON CONFLICT clause), or nothing.
template <typename Row, typename Bind>
void insertRows(QSqlDatabase& db, const char* head, int columns, const std::vector<const Row*>& rows,
                Bind bind, const char* tail = "") {
    // One query object is reused across chunks, so a statement is only prepared again when the
    // chunk size changes. With no rows, the loop never runs and nothing is executed.
    QSqlQuery q(db);
    // Zero forces the first chunk to prepare a statement.
    std::size_t prepared = 0; // rows of the statement prepared in q
    const std::size_t perInsert = rowsPerInsert(db);
    for (std::size_t begin = 0; begin < rows.size(); begin += perInsert) {
        const std::size_t n = std::min(rows.size() - begin, perInsert);
        // With 1000 rows on PostgreSQL, this prepares at begin 0 (n = 400), reuses the statement
        // at 400, and prepares again at 800 for the last 200.
        if (n != prepared) {
            // For 4 columns this gives "(?,?,?,?)"; columns must be at least 1.
            const QString row =
                QStringLiteral("(?") + QStringLiteral(",?").repeated(columns - 1) + QLatin1Char(')');
            QString sql = QString::fromLatin1(head) + QLatin1Char(' ') + row;
            sql.reserve(sql.size() + static_cast<qsizetype>(n) * (row.size() + 1));
            for (std::size_t i = 1; i < n; ++i)
                sql += QLatin1Char(',') + row;
            // The tail follows after a space; an empty tail leaves just the space.
            sql += QLatin1Char(' ') + QLatin1String(tail);
            if (!q.prepare(sql)) fail(q);
            prepared = n;
        }
        // Placeholders are positional, so bind must add exactly one value per column for each row,
        // in the column order of head.
        for (std::size_t i = begin; i < begin + n; ++i)
            bind(q, *rows[i]);
        run(q);
    }
}

// Rows of one table already stored for the vehicle within the record's span,
// by key, with whether their record verified.
template <typename Row> struct Stored {
    // The verified flag comes from the stored row's record, so a replacement can be judged against
    // it.
    Row row;
    bool verified;
};

// vehicle and recordId must be set before any merge method runs: both are bound into every written
// row, and vehicle also limits the span query. conflicts accumulates over all the merges of one
// record.
struct Writer {
    FleetDatabase& db;
    const ArchiveRecord& rec;
    std::int64_t vehicle = 0;
    std::int64_t recordId = 0;
    std::int64_t conflicts = 0;

    // Splits the record's rows into new ones and ones that replace a stored row.
    template <typename Row, typename Key>
    std::pair<std::vector<const Row*>, std::vector<const Row*>>
    sortOut(const std::vector<Row>& rows, const std::map<Key, Stored<Row>>& stored, Key (*key)(const Row&)) {
        // A row whose key is not stored is new. A stored row with the same content is dropped
        // silently. A differing one counts as a conflict and is replaced only when this record
        // verified and the stored row's record did not; for example, two verified records that
        // differ keep the first.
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

    // Builds the filter on table alias t with inclusive bounds. Vehicle 7, column "at", 100 and
    // 200 give " WHERE t.vehicle_id = 7 AND t.at BETWEEN 100 AND 200".
    QString span(const char* column, std::int64_t first, std::int64_t last) const {
        return QStringLiteral(" WHERE t.vehicle_id = %1 AND t.%2 BETWEEN %3 AND %4")
            .arg(vehicle)
            .arg(QLatin1String(column))
            .arg(first)
            .arg(last);
    }

    // The span's bounds come from the first and last change, so the record's changes are expected
    // in time order.
    void changes() {
        const auto& rows = rec.changes;
        if (rows.empty()) return;
        using Key = std::pair<std::int64_t, int>;
        std::map<Key, Stored<ArchiveChange>> stored;
        QSqlQuery q(db.connection());
        // The join with records supplies the stored row's verification, which sortOut compares
        // against this record's.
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
        insertRows(
            db.connection(),
            "INSERT INTO activity (vehicle_id, at, seq, identity, driver_text, activity, record_id) VALUES",
            7, fresh, [&](QSqlQuery& q, const ArchiveChange& c) {
                q.addBindValue(QVariant::fromValue<qint64>(vehicle));
                q.addBindValue(QVariant::fromValue<qint64>(c.at));
                q.addBindValue(c.seq);
                q.addBindValue(c.identity);
                q.addBindValue(c.driverText);
                q.addBindValue(int(c.activity));
                q.addBindValue(QVariant::fromValue<qint64>(recordId));
            });
        // A replaced row also takes this record's id, so its verification afterwards follows this
        // record.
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
        std::map<QString, QString> names;
        // Later changes overwrite earlier ones in the map, so the last change with an identity
        // gives the name. The name is the driver text after the identity characters, trimmed;
        // changes without an identity are skipped.
        for (const ArchiveChange& c : rows)
            if (!c.identity.isEmpty()) names[c.identity] = c.driverText.mid(kDriverIdentityChars).trimmed();
        using Name = std::pair<const QString, QString>;
        // Because the map holds each identity once, no identity appears twice within one upsert
        // statement.
        std::vector<const Name*> drivers;
        for (const Name& n : names)
            drivers.push_back(&n);
        // On an existing identity, the name is overwritten regardless of either record's
        // verification, so the record stored last decides it.
        insertRows(
            db.connection(), "INSERT INTO drivers (identity, name) VALUES", 2, drivers,
            [](QSqlQuery& q, const Name& n) {
                q.addBindValue(n.first);
                q.addBindValue(n.second);
            },
            "ON CONFLICT (identity) DO UPDATE SET name = excluded.name");
    }

    // Hours of speed minutes merge minute by minute, as positions do.
    void speed() {
        // A stored hour holds every minute it has, each with its own record and verified flag. A
        // minute is merged into that list rather than compared as a whole row.
        const auto& rows = rec.speed;
        if (rows.empty()) return;
        std::map<std::int64_t, std::vector<ArchiveSpeedMinute>> stored;
        QSqlQuery q(db.connection());
        // The rows carry blobs and are read once, front to back.
        q.setForwardOnly(true);
        run(q, QStringLiteral("SELECT t.hour, t.minutes FROM speed_hours t") +
                   span("hour", ArchiveHourOf(rows.front().minute), ArchiveHourOf(rows.back().minute)));
        while (q.next()) {
            const std::int64_t hour = q.value(0).toLongLong();
            stored.emplace(hour, UnpackSpeedHour(hour, q.value(1).toByteArray()));
        }
        // The record's minutes by hour, with the record named in each.
        std::map<std::int64_t, std::vector<ArchiveSpeedMinute>> mine;
        // Each minute is copied so it can be stamped with this record and its verification before
        // packing.
        for (ArchiveSpeedMinute m : rows) {
            m.record = recordId;
            m.verified = rec.verification.ok;
            mine[ArchiveHourOf(m.minute)].push_back(m);
        }
        std::vector<std::pair<std::int64_t, QByteArray>> fresh, changed;
        // An hour the archive lacks is packed from this record's minutes alone and inserted as a
        // new row.
        for (auto& [hour, minutes] : mine) {
            const auto it = stored.find(hour);
            if (it == stored.end()) {
                fresh.emplace_back(hour, PackSpeedHour(hour, minutes));
                continue;
            }
            std::vector<ArchiveSpeedMinute>& have = it->second;
            bool touched = false;
            for (const ArchiveSpeedMinute& m : minutes) {
                // lower_bound needs the stored minutes sorted by minute; inserting at the position
                // it finds keeps them sorted.
                const auto at =
                    std::lower_bound(have.begin(), have.end(), m.minute,
                                     [](const ArchiveSpeedMinute& h, ArchiveTime t) { return h.minute < t; });
                if (at == have.end() || at->minute != m.minute) {
                    have.insert(at, m);
                    touched = true;
                } else if (!at->sameContent(m)) {
                    ++conflicts;
                    // Same rule as sortOut, applied per minute: a verified minute replaces only an
                    // unverified one that differs.
                    if (m.verified && !at->verified) {
                        *at = m;
                        touched = true;
                    }
                }
            }
            // Only hours that gained or replaced a minute are packed again; the row's record_id
            // then names this record, even if most minutes came from others.
            if (touched) changed.emplace_back(hour, PackSpeedHour(hour, have));
        }
        using Packed = std::pair<std::int64_t, QByteArray>;
        std::vector<const Packed*> freshRows;
        for (const Packed& p : fresh)
            freshRows.push_back(&p);
        insertRows(db.connection(), "INSERT INTO speed_hours (vehicle_id, hour, minutes, record_id) VALUES",
                   4, freshRows, [&](QSqlQuery& q, const Packed& p) {
                       q.addBindValue(QVariant::fromValue<qint64>(vehicle));
                       q.addBindValue(QVariant::fromValue<qint64>(p.first));
                       q.addBindValue(p.second);
                       q.addBindValue(QVariant::fromValue<qint64>(recordId));
                   });
        QSqlQuery up(db.connection());
        up.prepare(QStringLiteral(
            "UPDATE speed_hours SET minutes = ?, record_id = ? WHERE vehicle_id = ? AND hour = ?"));
        for (const Packed& p : changed) {
            up.addBindValue(p.second);
            up.addBindValue(QVariant::fromValue<qint64>(recordId));
            up.addBindValue(QVariant::fromValue<qint64>(vehicle));
            up.addBindValue(QVariant::fromValue<qint64>(p.first));
            run(up);
        }
    }

    // Hours of positions merge minute by minute: a minute the archive lacks is
    // added; a minute that differs is a conflict, settled as for any row.
    void positions() {
        // Hours are matched by their hour, and the stored row's bitmasks tell per minute whether a
        // fix is present and whether it is verified.
        const auto& rows = rec.positions;
        if (rows.empty()) return;
        std::map<std::int64_t, ArchivePositionHour> stored;
        QSqlQuery q(db.connection());
        // The rows carry blobs and are read once, front to back.
        q.setForwardOnly(true);
        run(q, QStringLiteral("SELECT t.hour, t.present, t.verified, t.fixes FROM position_hours t") +
                   span("hour", rows.front().hour, rows.back().hour));
        while (q.next()) {
            ArchivePositionHour h;
            h.hour = q.value(0).toLongLong();
            h.present = static_cast<std::uint64_t>(q.value(1).toLongLong());
            h.verified = static_cast<std::uint64_t>(q.value(2).toLongLong());
            h.fixes = ArchivePositionHour::Unpack(q.value(3).toByteArray());
            stored.emplace(h.hour, h);
        }
        std::vector<const ArchivePositionHour*> fresh;
        std::vector<ArchivePositionHour> merged;
        for (const ArchivePositionHour& h : rows) {
            const auto it = stored.find(h.hour);
            if (it == stored.end()) {
                fresh.push_back(&h);
                continue;
            }
            // Works on a copy of the stored hour; only hours with a changed minute are written
            // back.
            ArchivePositionHour m = it->second;
            bool changed = false;
            for (int slot = 0; slot < kArchiveMinutesPerHour; ++slot) {
                if (!h.has(slot)) continue;
                const std::uint64_t bit = std::uint64_t{1} << slot;
                const auto i = static_cast<std::size_t>(slot);
                // A minute the archive lacks is always taken.
                bool take = !m.has(slot);
                if (!take && m.fixes[i] != h.fixes[i]) {
                    ++conflicts;
                    // For slot 5 the bit is 0x20. A differing fix replaces the stored one only
                    // when this record marked slot 5 verified and the stored hour did not.
                    take = (h.verified & bit) && !(m.verified & bit);
                }
                if (!take) continue;
                m.fixes[i] = h.fixes[i];
                m.present |= bit;
                // The slot's verified bit is copied from this record, while every other slot's bit
                // is kept as stored.
                m.verified = (m.verified & ~bit) | (h.verified & bit);
                changed = true;
            }
            if (changed) merged.push_back(m);
        }
        insertRows(
            db.connection(),
            "INSERT INTO position_hours (vehicle_id, hour, present, verified, fixes, record_id) VALUES", 6,
            fresh, [&](QSqlQuery& q, const ArchivePositionHour& h) {
                q.addBindValue(QVariant::fromValue<qint64>(vehicle));
                q.addBindValue(QVariant::fromValue<qint64>(h.hour));
                // The bitmasks go through a signed 64-bit column; the cast back on reading
                // restores the same bits.
                q.addBindValue(QVariant::fromValue<qint64>(static_cast<qint64>(h.present)));
                q.addBindValue(QVariant::fromValue<qint64>(static_cast<qint64>(h.verified)));
                q.addBindValue(h.packed());
                q.addBindValue(QVariant::fromValue<qint64>(recordId));
            });
        QSqlQuery up(db.connection());
        up.prepare(
            QStringLiteral("UPDATE position_hours SET present = ?, verified = ?, fixes = ?, record_id = ? "
                           "WHERE vehicle_id = ? AND hour = ?"));
        for (const ArchivePositionHour& h : merged) {
            up.addBindValue(QVariant::fromValue<qint64>(static_cast<qint64>(h.present)));
            up.addBindValue(QVariant::fromValue<qint64>(static_cast<qint64>(h.verified)));
            up.addBindValue(h.packed());
            up.addBindValue(QVariant::fromValue<qint64>(recordId));
            up.addBindValue(QVariant::fromValue<qint64>(vehicle));
            up.addBindValue(QVariant::fromValue<qint64>(h.hour));
            run(up);
        }
    }

    void events() {
        const auto& rows = rec.events;
        if (rows.empty()) return;
        using Key = std::tuple<std::int64_t, bool, int>;
        std::map<Key, Stored<ArchiveEvent>> stored;
        // The bounds are found by scanning every start, not by taking the first and last event.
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
            // A NULL end_at leaves end empty, as for an event that has not ended.
            if (!q.value(3).isNull()) e.end = q.value(3).toLongLong();
            e.count = q.value(4).toInt();
            stored.emplace(Key{e.start, e.event, e.code}, Stored<ArchiveEvent>{e, q.value(5).toInt() != 0});
        }
        const auto [fresh, replace] = sortOut<ArchiveEvent, Key>(rows, stored, [](const ArchiveEvent& e) {
            return Key{e.start, e.event, e.code};
        });
        insertRows(db.connection(),
                   "INSERT INTO events (vehicle_id, is_event, code, start_at, end_at, occurrences, "
                   "record_id) VALUES",
                   7, fresh, [&](QSqlQuery& q, const ArchiveEvent& e) {
                       q.addBindValue(QVariant::fromValue<qint64>(vehicle));
                       q.addBindValue(e.event ? 1 : 0);
                       q.addBindValue(e.code);
                       q.addBindValue(QVariant::fromValue<qint64>(e.start));
                       // An event without an end is stored as a NULL typed as a 64-bit integer.
                       q.addBindValue(e.end ? QVariant::fromValue<qint64>(*e.end)
                                            : QVariant(QMetaType::fromType<qint64>()));
                       q.addBindValue(e.count);
                       q.addBindValue(QVariant::fromValue<qint64>(recordId));
                   });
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

    // Control rows are only ever added: a stored row with the same time and code is kept as it is,
    // and no update follows.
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
            // Marking stored controls verified means sortOut never puts a control into replace;
            // differing ones still count as conflicts.
            stored.emplace(Key{c.at, c.code}, Stored<ArchiveControl>{c, true});
        }
        const auto [fresh, replace] = sortOut<ArchiveControl, Key>(rows, stored, [](const ArchiveControl& c) {
            return Key{c.at, c.code};
        });
        insertRows(db.connection(), "INSERT INTO control_log (vehicle_id, at, code, record_id) VALUES", 4,
                   fresh, [&](QSqlQuery& q, const ArchiveControl& c) {
                       q.addBindValue(QVariant::fromValue<qint64>(vehicle));
                       q.addBindValue(QVariant::fromValue<qint64>(c.at));
                       q.addBindValue(c.code);
                       q.addBindValue(QVariant::fromValue<qint64>(recordId));
                   });
    }
};

// Looks the plate up first and adds it only when absent. RETURNING hands back the new id in the
// same statement, and a missing id throws.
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
    // The hash is bound as Latin-1 text, the same way store writes it.
    q.addBindValue(QString::fromLatin1(sha256));
    // A failing query reads as "not contained", the same as no matching row.
    return q.exec() && q.next();
}

// Calling it again while a batch is open does nothing and reports success. The flag takes the
// outcome of beginWrite.
bool FleetStore::beginBatch(QString* error) {
    if (mInBatch) return true;
    mInBatch = mDb.beginWrite(error);
    return mInBatch;
}

// The flag is cleared before committing, so a failed commit still leaves no batch open. With no
// batch open, it reports success.
bool FleetStore::commitBatch(QString* error) {
    if (!mInBatch) return true;
    mInBatch = false;
    return mDb.commit(error);
}

// Does nothing when no batch is open.
void FleetStore::rollbackBatch() {
    if (!mInBatch) return;
    mInBatch = false;
    mDb.rollback();
}

FleetStoreResult FleetStore::store(const ArchiveRecord& rec) {
    FleetStoreResult result;
    // Inside a batch, a savepoint takes back a record that fails without
    // touching the others.
    const bool own = !mInBatch;
    QSqlQuery savepoint(mDb.connection());
    // If beginWrite fails, it fills result.error; for a failed savepoint, the error is taken from
    // the query here.
    if (own ? !mDb.beginWrite(&result.error) : !savepoint.exec(QStringLiteral("SAVEPOINT archive_record"))) {
        if (!own) result.error = savepoint.lastError().text();
        return result;
    }
    // Taking back only reaches as far as this record: the whole own transaction, or the savepoint
    // within the batch.
    const auto undo = [&] {
        if (own)
            mDb.rollback();
        else
            savepoint.exec(QStringLiteral("ROLLBACK TO SAVEPOINT archive_record"));
    };
    try {
        // A record with the same hash is left untouched: the work begun is taken back, and the
        // result reports success with already set.
        if (contains(rec.sha256)) {
            undo();
            result.ok = result.already = true;
            return result;
        }
        Writer w{mDb, rec};
        w.vehicle = vehicleId(mDb.connection(), rec.plate);

        std::optional<std::int64_t> first, last;
        for (const ArchiveBlockSpan& s : rec.spans) {
            // With an activity span 100..500 and a control-log span 10..600, first and last become
            // 100 and 500.
            if (s.code == kBlockControlLog) continue; // reaches back to the unit's installation
            // value_or makes the first span compare with itself, so the first span seeds both
            // bounds.
            first = std::min(first.value_or(s.first), s.first);
            last = std::max(last.value_or(s.last), s.last);
        }
        // A record whose only spans are control logs stores NULL first_at and last_at.
        const auto orNull = [](const std::optional<std::int64_t>& v) {
            return v ? QVariant::fromValue<qint64>(*v) : QVariant(QMetaType::fromType<qint64>());
        };
        QSqlQuery q(mDb.connection());
        q.prepare(
            QStringLiteral("INSERT INTO records (sha256, file_name, size, verify_line, verified, plate, "
                           "imported_at, first_at, last_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                           "RETURNING id"));
        q.addBindValue(QString::fromLatin1(rec.sha256));
        q.addBindValue(rec.fileName);
        q.addBindValue(QVariant::fromValue<qint64>(rec.bytes.size()));
        q.addBindValue(rec.verification.line);
        q.addBindValue(rec.verification.ok ? 1 : 0);
        q.addBindValue(rec.plate);
        // The import time is the local clock, stored as text.
        q.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        q.addBindValue(orNull(first));
        q.addBindValue(orNull(last));
        run(q);
        if (!q.next()) throw StoreError("the record could not be added");
        w.recordId = q.value(0).toLongLong();
        // Releases the result set before the same connection runs the following statements.
        q.finish();

        // The original bytes, in pieces: no statement carries a whole large file.
        QSqlQuery piece(mDb.connection());
        piece.prepare(QStringLiteral("INSERT INTO record_pieces (record_id, piece, bytes) VALUES (?, ?, ?)"));
        // A 2.5 MiB file is stored as pieces 0, 1 and 2 of 1 MiB, 1 MiB and 0.5 MiB; an empty file
        // stores no piece.
        for (qsizetype at = 0, n = 0; at < rec.bytes.size(); at += kRecordPieceBytes, ++n) {
            piece.addBindValue(QVariant::fromValue<qint64>(w.recordId));
            piece.addBindValue(static_cast<int>(n));
            piece.addBindValue(rec.bytes.mid(at, kRecordPieceBytes));
            run(piece);
        }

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
        // Each merge reads and writes only its own table, and all of them read vehicle and
        // recordId set above.
        w.changes();
        w.speed();
        w.positions();
        w.events();
        w.controls();
        // A plain commit, or the release of the savepoint, which leaves the rows to the batch's
        // own commit.
        if (own ? !mDb.commit(&result.error)
                : !savepoint.exec(QStringLiteral("RELEASE SAVEPOINT archive_record"))) {
            // A failed release is followed by a rollback to the savepoint, so the batch goes on
            // without this record.
            if (!own) {
                result.error = savepoint.lastError().text();
                undo();
            }
            return result;
        }
        result.ok = true;
        result.conflicts = w.conflicts;
    } catch (const StoreError& e) {
        undo();
        result.error = QString::fromStdString(e.what());
    }
    return result;
}
