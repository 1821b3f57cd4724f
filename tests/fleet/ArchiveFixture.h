#pragma once
// Archives for the tests: an SQLite file in a temporary folder, or a fresh
// database on the private PostgreSQL server that the test command starts
// (its address in the file PG_URL_FILE). The PostgreSQL cases never skip: a
// missing server fails them.
#include "fleet/db/FleetDatabase.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

enum class Backend { Sqlite, Postgres };
std::string BackendName(Backend b);

class TestArchive {
  public:
    explicit TestArchive(Backend backend);
    ~TestArchive();
    TestArchive(const TestArchive&) = delete;
    TestArchive& operator=(const TestArchive&) = delete;

    // Empty when the archive could not be made; then error() says why.
    const QString& address() const { return mAddress; }
    const QString& error() const { return mError; }
    // A database connection of its own, opened on the archive.
    std::unique_ptr<FleetDatabase> open();
    // Every row of every table, with records named by their SHA-256 and vehicles
    // by their plate, in key order: two archives with the same content give the
    // same text whatever order their records were written in.
    QByteArray content();

  private:
    Backend mBackend;
    QTemporaryDir mDir;
    QString mAddress;
    QString mServer;   // PostgreSQL: the maintenance address
    QString mDatabase; // PostgreSQL: the database made for the test
    QString mError;
};

// A record file in bytes: the plate, speed minutes and driver changes, signed
// with the development key when asked.
struct TestMinute {
    int hour, minute;
    int kmh;
};
struct TestChange {
    int hour, minute;
    char state;
    QString identity;
};
QByteArray TestRecord(const QString& plate, int day, const std::vector<TestMinute>& minutes,
                      const std::vector<TestChange>& changes, bool sign);
QByteArray SignWithDevelopmentKey(const QByteArray& unsignedRecord);
bool WriteBytes(const QString& path, const QByteArray& bytes);
