/*
 * Parses an archive address into an SQLite path or a PostgreSQL server, opens a uniquely named Qt
 * connection to it and tunes it. It then brings the schema up to date inside a write transaction.
 * Writes are serialised by an immediate transaction on SQLite and by a transaction-scoped advisory
 * lock on PostgreSQL, and beginWrite, commit and rollback all work on the one connection in mDb.
 * open must succeed before the other calls; close may run any number of times, including from the
 * destructor.
 */
#include "fleet/db/FleetDatabase.h"

#include "fleet/db/FleetSchema.h"
#include "settings/Tools.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>

namespace {
// The key of the advisory lock that every writer of a PostgreSQL archive takes.
constexpr long long kWriteLockKey = 0x5644524c45455421LL; // "VDRFLEET" in spirit

// A wait of ten minutes for another writer of an SQLite archive before giving up.
constexpr int kSqliteBusyMs = 600000;

QString connectionName() {
    // Qt registers connections process-wide by name, so each instance takes a distinct name from a
    // counter that several threads may increment at once.
    static std::atomic<int> next{0};
    return QStringLiteral("fleet-%1").arg(next++);
}

// Runs one statement and reports failure through error when one is given; callers passing a
// throwaway string discard the message.
bool exec(QSqlDatabase& db, const QString& sql, QString* error) {
    QSqlQuery q(db);
    if (q.exec(sql)) return true;
    if (error) *error = q.lastError().text();
    return false;
}

// Fills the schema's placeholders with each engine's spelling of an auto-numbered key, a binary
// type and a double type; only SQLite gets the WITHOUT ROWID suffix.
QString dialect(QString sql, FleetAddress::Kind kind) {
    const bool pg = kind == FleetAddress::Kind::Postgres;
    sql.replace(QLatin1String("{ID}"),
                pg ? QLatin1String("BIGSERIAL PRIMARY KEY") : QLatin1String("INTEGER PRIMARY KEY"));
    sql.replace(QLatin1String("{BLOB}"), pg ? QLatin1String("BYTEA") : QLatin1String("BLOB"));
    sql.replace(QLatin1String("{REAL}"), pg ? QLatin1String("DOUBLE PRECISION") : QLatin1String("REAL"));
    sql.replace(QLatin1String("{ROWS}"), pg ? QLatin1String("") : QLatin1String(" WITHOUT ROWID"));
    return sql;
}
} // namespace

std::optional<FleetAddress> FleetAddress::Parse(const QString& text, QString* error) {
    FleetAddress a;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (error) *error = QStringLiteral("no database given");
        return std::nullopt;
    }
    if (!t.startsWith(QLatin1String("postgresql://")) && !t.startsWith(QLatin1String("postgres://"))) {
        a.kind = Kind::Sqlite;
        a.path = t.startsWith(QLatin1String("sqlite://")) ? t.mid(9) : t;
        return a;
    }
    const QUrl url(t, QUrl::StrictMode);
    // A path shorter than two characters, such as "/", names no database.
    if (!url.isValid() || url.path().size() < 2) {
        if (error)
            *error =
                QStringLiteral("not a PostgreSQL address (postgresql://user@host:port/dbname): %1").arg(t);
        return std::nullopt;
    }
    if (!url.password().isEmpty()) {
        if (error)
            *error = QStringLiteral("the address carries a password; keep it in the server's password file "
                                    "(~/.pgpass) instead");
        return std::nullopt;
    }
    a.kind = Kind::Postgres;
    a.host = url.host(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    // A host query item overrides the URL host, which lets a socket folder be named; an empty host
    // becomes localhost and a missing port 5432.
    if (query.hasQueryItem(QStringLiteral("host")))
        a.host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    if (a.host.isEmpty()) a.host = QStringLiteral("localhost");
    a.port = url.port(5432);
    a.user = url.userName(QUrl::FullyDecoded);
    a.database = url.path(QUrl::FullyDecoded).mid(1);
    return a;
}

QString FleetAddress::text() const {
    if (kind == Kind::Sqlite) return path;
    QString s = QStringLiteral("postgresql://");
    if (!user.isEmpty()) s += QString::fromLatin1(QUrl::toPercentEncoding(user)) + QLatin1Char('@');
    // A socket folder is written as a host query item, the form Parse reads it back from.
    if (host.startsWith(QLatin1Char('/')))
        s += QStringLiteral(":%1/%2?host=%3").arg(port).arg(database, host);
    else
        s += QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database);
    return s;
}

FleetDatabase::FleetDatabase() : mConnectionName(connectionName()) {}

FleetDatabase::~FleetDatabase() {
    close();
}

QString FleetDatabase::DefaultPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.local/share/Rovan-ZuvuDuvoreru");
    return folder + QStringLiteral("/fleet.sqlite");
}

QString FleetDatabase::ConfiguredAddress() {
    const QString configured =
        ReadIniString(QString::fromLatin1(kSettingsSection), QStringLiteral("FleetDatabase"), QString())
            .trimmed();
    return configured.isEmpty() ? DefaultPath() : configured;
}

bool FleetDatabase::open(const QString& address, QString* error) {
    // Any earlier connection is dropped first, so reopening releases the name before it is
    // registered again.
    close();
    QString parseError;
    const std::optional<FleetAddress> a = FleetAddress::Parse(address, &parseError);
    if (!a) {
        if (error) *error = parseError;
        return false;
    }
    mAddress = *a;
    if (mAddress.kind == FleetAddress::Kind::Sqlite) {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
            if (error) *error = QStringLiteral("Qt's SQLite driver is not installed (libqt6sql6-sqlite)");
            return false;
        }
        const QFileInfo file(mAddress.path);
        // The folder must exist before SQLite can create the file in it.
        if (!QDir().mkpath(file.absolutePath())) {
            if (error) *error = QStringLiteral("cannot make the folder %1").arg(file.absolutePath());
            return false;
        }
        mDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mConnectionName);
        mDb.setDatabaseName(file.absoluteFilePath());
        mDb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyMs));
    } else {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            if (error) *error = QStringLiteral("Qt's PostgreSQL driver is not installed (libqt6sql6-psql)");
            return false;
        }
        mDb = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), mConnectionName);
        mDb.setHostName(mAddress.host);
        mDb.setPort(mAddress.port);
        mDb.setUserName(mAddress.user);
        mDb.setDatabaseName(mAddress.database);
        mDb.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    // On a failed open, close removes the registered connection again, leaving the instance as if
    // never opened.
    if (!mDb.open()) {
        if (error) *error = mDb.lastError().text();
        close();
        return false;
    }
    if (mAddress.kind == FleetAddress::Kind::Sqlite) {
        // A rollback journal: the import writes each page once (a write-ahead
        // log writes it twice, and the writer is what an import waits for);
        // readers wait only while a batch commits. Every commit is flushed to
        // disk, so a power cut loses at most the batch in hand, never the file.
        QString ignored;
        exec(mDb, QStringLiteral("PRAGMA journal_mode=TRUNCATE"), &ignored);
        exec(mDb, QStringLiteral("PRAGMA synchronous=FULL"), &ignored);
        // A batch of records fits in the page cache instead of spilling to the
        // file while it is written.
        exec(mDb, QStringLiteral("PRAGMA cache_size=-65536"), &ignored);
    } else {
        QString ignored;
        // Hides server notices below warning level, such as the one CREATE TABLE IF NOT EXISTS
        // gives for an existing table.
        exec(mDb, QStringLiteral("SET client_min_messages TO WARNING"), &ignored);
    }
    if (!migrate(error)) {
        close();
        return false;
    }
    return true;
}

bool FleetDatabase::isOpen() const {
    return mDb.isOpen();
}

void FleetDatabase::close() {
    if (mDb.isValid()) {
        mDb.close();
        // The handle is reset before removeDatabase because Qt warns when a connection is removed
        // while a QSqlDatabase still refers to it.
        mDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(mConnectionName);
    }
}

int FleetDatabase::schemaVersion() {
    QSqlQuery q(mDb);
    // An empty table gives a NULL maximum, which reads as 0, and a failed query also returns 0, so
    // every migration then counts as not yet applied.
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !q.next()) return 0;
    return q.value(0).toInt();
}

bool FleetDatabase::beginWrite(QString* error) {
    if (mAddress.kind == FleetAddress::Kind::Sqlite)
        return exec(mDb, QStringLiteral("BEGIN IMMEDIATE"), error);
    if (!exec(mDb, QStringLiteral("BEGIN"), error)) return false;
    // The advisory lock waits for any other holder and lasts until the transaction ends, so commit
    // or rollback releases it; if taking it fails, the open transaction is rolled back.
    if (exec(mDb, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kWriteLockKey), error)) return true;
    rollback();
    return false;
}

bool FleetDatabase::commit(QString* error) {
    // A failed commit is rolled back so the connection is not left inside a transaction.
    if (exec(mDb, QStringLiteral("COMMIT"), error)) return true;
    rollback();
    return false;
}

void FleetDatabase::rollback() {
    QString ignored;
    exec(mDb, QStringLiteral("ROLLBACK"), &ignored);
}

bool FleetDatabase::migrate(QString* error) {
    // Migrating under the write lock means two programs opening a fresh archive at once apply each
    // migration only once: the second sees the version rows the first committed.
    if (!beginWrite(error)) return false;
    if (!exec(mDb,
              QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL, applied "
                             "TEXT NOT NULL)"),
              error)) {
        rollback();
        return false;
    }
    const int current = schemaVersion();
    if (current > kSchemaVersion) {
        rollback();
        if (error)
            *error =
                QStringLiteral("the archive's schema (version %1) is newer than this program's (version %2)")
                    .arg(current)
                    .arg(kSchemaVersion);
        return false;
    }
    for (const FleetMigration& m : FleetMigrations()) {
        if (m.version <= current) continue;
        for (QString statement : m.statements) {
            // Statements marked {POSTGRESQL} run only on PostgreSQL, with the 12-character mark
            // removed, and are skipped on SQLite.
            if (statement.startsWith(QLatin1String("{POSTGRESQL}"))) {
                if (mAddress.kind != FleetAddress::Kind::Postgres) continue;
                statement.remove(0, 12);
            }
            if (!exec(mDb, dialect(statement, mAddress.kind), error)) {
                rollback();
                return false;
            }
        }
        QSqlQuery q(mDb);
        q.prepare(QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (?, ?)"));
        q.addBindValue(m.version);
        // Each version is recorded with the local time as text, in the same transaction as its
        // statements, so a failure anywhere undoes the whole run.
        q.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        if (!q.exec()) {
            if (error) *error = q.lastError().text();
            rollback();
            return false;
        }
    }
    return commit(error);
}
