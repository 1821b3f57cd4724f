#pragma once
// The archive's database: an SQLite file (the default, made on first use) or a
// PostgreSQL server, with one schema for both, kept by numbered migrations and
// a version table. Every write to the archive runs inside writeLock(): on
// SQLite an immediate transaction (a second writer waits for the first), on
// PostgreSQL a transaction holding the archive's advisory lock, so importers
// in several processes or on several machines write one after another.
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Where the archive lives: a path alone is an SQLite file;
// "postgresql://user@host:port/dbname" (host may be a socket folder written
// with %2F, or given as "?host=/run/postgresql") names a server. A password
// is never taken from the address's text: libpq reads the user's ~/.pgpass.
struct FleetAddress {
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    QString path; // SQLite
    QString host, user, database;
    int port = 5432;

    static std::optional<FleetAddress> Parse(const QString& text, QString* error = nullptr);
    // The address as the user would write it (no password).
    QString text() const;
};

class FleetDatabase {
  public:
    FleetDatabase();
    ~FleetDatabase();
    FleetDatabase(const FleetDatabase&) = delete;
    FleetDatabase& operator=(const FleetDatabase&) = delete;

    // The SQLite file in the user's data folder.
    static QString DefaultPath();
    // The address the settings name (FleetDatabase in [SET] of the settings file),
    // else the default file.
    static QString ConfiguredAddress();

    // Opens the archive, making the SQLite file and its folder when missing,
    // and brings the schema up to the current version. False with a message
    // when the database cannot be opened or is newer than this program.
    bool open(const QString& address, QString* error);
    bool isOpen() const;
    void close();

    FleetAddress::Kind kind() const { return mAddress.kind; }
    const FleetAddress& address() const { return mAddress; }
    QSqlDatabase& connection() { return mDb; }
    int schemaVersion();

    // An exclusive write transaction; false with a message when it cannot start.
    bool beginWrite(QString* error);
    bool commit(QString* error);
    void rollback();

    static constexpr int kSchemaVersion = 1;

  private:
    bool migrate(QString* error);

    FleetAddress mAddress;
    QString mConnectionName;
    QSqlDatabase mDb;
};
