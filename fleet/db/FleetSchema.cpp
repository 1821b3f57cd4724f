#include "fleet/db/FleetSchema.h"

const std::vector<FleetMigration>& FleetMigrations() {
    // Times are whole seconds from 1970-01-01 of the recorder's own clock.
    // Every row of a record's data names the record it came from; the record's
    // verification decides which of two differing rows stays.
    static const std::vector<FleetMigration> migrations = {
        {1,
         {
             "CREATE TABLE records (id {ID}, sha256 TEXT NOT NULL UNIQUE, file_name TEXT NOT NULL, "
             "size BIGINT NOT NULL, verify_line TEXT NOT NULL, verified INTEGER NOT NULL, plate TEXT NOT "
             "NULL, "
             "imported_at TEXT NOT NULL, first_at BIGINT, last_at BIGINT, bytes {BLOB} NOT NULL)",
             "CREATE TABLE record_blocks (record_id BIGINT NOT NULL, code INTEGER NOT NULL, first_at BIGINT "
             "NOT NULL, "
             "last_at BIGINT NOT NULL, row_count INTEGER NOT NULL, PRIMARY KEY (record_id, code)){ROWS}",
             "CREATE TABLE vehicles (id {ID}, plate TEXT NOT NULL UNIQUE)",
             "CREATE TABLE drivers (identity TEXT PRIMARY KEY, name TEXT NOT NULL)",
             "CREATE TABLE activity (vehicle_id BIGINT NOT NULL, at BIGINT NOT NULL, seq INTEGER NOT NULL, "
             "identity TEXT NOT NULL, driver_text TEXT NOT NULL, activity INTEGER NOT NULL, record_id BIGINT "
             "NOT NULL, "
             "PRIMARY KEY (vehicle_id, at, seq)){ROWS}",
             "CREATE INDEX activity_by_driver ON activity (identity, at)",
             "CREATE TABLE speed_minutes (vehicle_id BIGINT NOT NULL, minute BIGINT NOT NULL, speeds {BLOB} "
             "NOT NULL, "
             "metres {REAL} NOT NULL, record_id BIGINT NOT NULL, PRIMARY KEY (vehicle_id, minute)){ROWS}",
             "CREATE TABLE positions (vehicle_id BIGINT NOT NULL, minute BIGINT NOT NULL, latitude {REAL} "
             "NOT NULL, "
             "longitude {REAL} NOT NULL, speed INTEGER NOT NULL, altitude INTEGER NOT NULL, record_id BIGINT "
             "NOT NULL, "
             "PRIMARY KEY (vehicle_id, minute)){ROWS}",
             "CREATE TABLE events (vehicle_id BIGINT NOT NULL, is_event INTEGER NOT NULL, code INTEGER NOT "
             "NULL, "
             "start_at BIGINT NOT NULL, end_at BIGINT, occurrences INTEGER NOT NULL, record_id BIGINT NOT "
             "NULL, "
             "PRIMARY KEY (vehicle_id, start_at, is_event, code)){ROWS}",
             "CREATE TABLE control_log (vehicle_id BIGINT NOT NULL, at BIGINT NOT NULL, code INTEGER NOT "
             "NULL, "
             "record_id BIGINT NOT NULL, PRIMARY KEY (vehicle_id, at, code)){ROWS}",
             "CREATE INDEX records_by_plate ON records (plate, first_at)",
         }},
    };
    return migrations;
}
