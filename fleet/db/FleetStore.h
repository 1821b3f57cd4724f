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
    // One record: in a write transaction of its own, or inside the open batch.
    FleetStoreResult store(const ArchiveRecord& record);
    // A batch: one write transaction for several records. A record that fails
    // inside it is taken back alone; the batch's records are kept only when
    // the batch commits.
    bool beginBatch(QString* error);
    bool commitBatch(QString* error);
    void rollbackBatch();
    bool inBatch() const { return mInBatch; }
    // The record's identity is known to the archive.
    bool contains(const QByteArray& sha256);

  private:
    FleetDatabase& mDb;
    bool mInBatch = false;
};
