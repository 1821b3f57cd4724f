#pragma once
// The numbered migrations of the archive's schema. Migration n brings a
// database from version n - 1 to n; the statements are written once for both
// databases, with {ID}, {BLOB}, {REAL} and {ROWS} standing for what differs;
// a statement that starts with {POSTGRESQL} runs on PostgreSQL only.
#include <QStringList>
#include <vector>

struct FleetMigration {
    int version;
    QStringList statements;
};

const std::vector<FleetMigration>& FleetMigrations();
