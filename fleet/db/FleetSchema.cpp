#include "fleet/db/FleetSchema.h"

// clang-format off
const std::vector<FleetMigration>& FleetMigrations() {
    // Times are whole seconds from 1970-01-01 of the recorder's own clock.
    // Every row of a record's data names the record it came from; the record's
    // verification decides which of two differing rows stays.
    //
    // record_pieces: the original bytes of each record, in pieces of 1 MiB
    // (stored as they are: compressing them costs more time than it saves room).
    //
    // speed_hours: the speed minutes of a clock hour per row, each minute with
    // its second in the hour, whether it came from a verified record, its
    // record and its 120 half-second speeds (see PackSpeedHour); record_id is
    // the record that wrote the row last.
    //
    // position_hours: a clock hour of positions per row. Bit n of present marks
    // minute n, of verified the minutes taken from verified records; fixes holds
    // 12 bytes a minute (latitude in 0.000001 and longitude in 0.00001 degree as
    // int32, speed and altitude as int16, little-endian); record_id is the
    // record that wrote the row last.
    static const std::vector<FleetMigration> migrations = {
        {1,
         {
             "CREATE TABLE records (id {ID}, sha256 TEXT NOT NULL UNIQUE, file_name TEXT NOT NULL,"
             " size BIGINT NOT NULL, verify_line TEXT NOT NULL, verified INTEGER NOT NULL, plate TEXT NOT NULL,"
             " imported_at TEXT NOT NULL, first_at BIGINT, last_at BIGINT)",
             "CREATE TABLE record_pieces (record_id BIGINT NOT NULL, piece INTEGER NOT NULL, bytes {BLOB} NOT NULL,"
             " PRIMARY KEY (record_id, piece)){ROWS}",
             "{POSTGRESQL}ALTER TABLE record_pieces ALTER COLUMN bytes SET STORAGE EXTERNAL",
             "CREATE INDEX records_by_plate ON records (plate, first_at)",
             "CREATE TABLE record_blocks (record_id BIGINT NOT NULL, code INTEGER NOT NULL,"
             " first_at BIGINT NOT NULL, last_at BIGINT NOT NULL, row_count INTEGER NOT NULL,"
             " PRIMARY KEY (record_id, code)){ROWS}",
             "CREATE TABLE vehicles (id {ID}, plate TEXT NOT NULL UNIQUE)",
             "CREATE TABLE drivers (identity TEXT PRIMARY KEY, name TEXT NOT NULL)",
             "CREATE TABLE activity (vehicle_id BIGINT NOT NULL, at BIGINT NOT NULL, seq INTEGER NOT NULL,"
             " identity TEXT NOT NULL, driver_text TEXT NOT NULL, activity INTEGER NOT NULL,"
             " record_id BIGINT NOT NULL, PRIMARY KEY (vehicle_id, at, seq)){ROWS}",
             "CREATE INDEX activity_by_driver ON activity (identity, at)",
             "CREATE TABLE speed_hours (vehicle_id BIGINT NOT NULL, hour BIGINT NOT NULL,"
             " minutes {BLOB} NOT NULL, record_id BIGINT NOT NULL, PRIMARY KEY (vehicle_id, hour)){ROWS}",
             "CREATE TABLE position_hours (vehicle_id BIGINT NOT NULL, hour BIGINT NOT NULL,"
             " present BIGINT NOT NULL, verified BIGINT NOT NULL, fixes {BLOB} NOT NULL,"
             " record_id BIGINT NOT NULL, PRIMARY KEY (vehicle_id, hour)){ROWS}",
             "CREATE TABLE events (vehicle_id BIGINT NOT NULL, is_event INTEGER NOT NULL, code INTEGER NOT NULL,"
             " start_at BIGINT NOT NULL, end_at BIGINT, occurrences INTEGER NOT NULL, record_id BIGINT NOT NULL,"
             " PRIMARY KEY (vehicle_id, start_at, is_event, code)){ROWS}",
             "CREATE TABLE control_log (vehicle_id BIGINT NOT NULL, at BIGINT NOT NULL, code INTEGER NOT NULL,"
             " record_id BIGINT NOT NULL, PRIMARY KEY (vehicle_id, at, code)){ROWS}",
         }},
    };
    return migrations;
}
// clang-format on
