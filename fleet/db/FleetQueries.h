#pragma once
// What the archive answers: the vehicles and drivers it knows, a driver's days
// across vehicles over a period, a vehicle's days and gaps, and the original
// bytes of any record.
#include "fleet/DriverDays.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class FleetDatabase;

struct FleetVehicle {
    QString plate;
    int records = 0;
    std::optional<std::int64_t> first, last; // days covered by its records
    int days = 0;                            // days any record covers
    int unverified = 0;                      // records that did not verify
};

struct FleetDriver {
    QString identity;
    QString name;
    QStringList vehicles;
    std::optional<ArchiveTime> first, last; // the first and last change
};

struct FleetRecordInfo {
    std::int64_t id = 0;
    QByteArray sha256;
    QString fileName;
    QString plate;
    QString verifyLine;
    bool verified = false;
    std::optional<ArchiveTime> first, last;
};

struct FleetDriverReport {
    QString identity;
    QString name;
    std::int64_t fromDay = 0, toDay = 0;
    int limitKmh = 90;
    DriverPeriod period;
    // The changes of the period (the timeline within it), for drawing, and
    // the last change of the week before it: the state the period begins in.
    std::vector<TimelineChange> timeline;
    std::optional<TimelineChange> before;
    // The records the report stands on, by id.
    std::vector<FleetRecordInfo> records;
};

struct FleetVehicleDay {
    std::int64_t day = 0;
    double metres = 0.0;
    std::int64_t drivingSeconds = 0;
    QStringList drivers;
    int maxSpeed = 0;
    int events = 0; // events and faults that began that day
};

struct FleetVehicleReport {
    QString plate;
    std::int64_t fromDay = 0, toDay = 0;
    std::vector<FleetVehicleDay> days;
    std::vector<std::int64_t> gaps; // days of the period that no record covers
};

std::vector<FleetVehicle> FleetVehicles(FleetDatabase& db);
std::vector<FleetDriver> FleetDrivers(FleetDatabase& db);
std::vector<FleetRecordInfo> FleetRecords(FleetDatabase& db, const QString& plate = QString());

// The period defaults to the 28 days up to the driver's last change.
std::optional<FleetDriverReport> FleetDriverDays(FleetDatabase& db, const QString& identity,
                                                 std::optional<std::int64_t> fromDay,
                                                 std::optional<std::int64_t> toDay, int limitKmh);
// The period defaults to the vehicle's first to last covered day.
std::optional<FleetVehicleReport> FleetVehicleDays(FleetDatabase& db, const QString& plate,
                                                   std::optional<std::int64_t> fromDay,
                                                   std::optional<std::int64_t> toDay);

std::optional<QByteArray> FleetRecordBytes(FleetDatabase& db, const QByteArray& sha256);
