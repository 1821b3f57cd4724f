#pragma once
// Writes decoded records into the archive. A record already there (the same
// bytes) changes nothing. A row the archive already holds for the same vehicle
// and time is not stored again; where the two differ, the row of a verified
// record replaces one of an unverified record, otherwise the first stays, and
// either way the difference counts as a conflict.
#include "fleet/ArchiveRecord.h"

#include <QString>
#include <cstdint>

class FleetDatabase;

struct FleetStoreResult {
    bool ok = false;
    bool already = false;       // the same bytes were archived before
    std::int64_t conflicts = 0; // rows that differed from rows already stored
    QString error;
};

class FleetStore {
  public:
    explicit FleetStore(FleetDatabase& db) : mDb(db) {}
    // One record in one write transaction of its own.
    FleetStoreResult store(const ArchiveRecord& record);
    // The record's identity is known to the archive.
    bool contains(const QByteArray& sha256);

  private:
    FleetDatabase& mDb;
};
