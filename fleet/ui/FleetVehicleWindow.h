#pragma once
// The vehicle window: every vehicle of the archive with its first and last
// day, the days its records cover, the gaps (days without a record between the
// first and the last) and the records that did not verify; below, the chosen
// vehicle's days and gaps. A double-click on a day asks for the record that
// covers it in the analysis window on that day.
#include "fleet/db/FleetDatabase.h"
#include "fleet/db/FleetQueries.h"

#include <QDialog>
#include <optional>

class QTableWidget;
class QLabel;

class FleetVehicleWindow : public QDialog {
    Q_OBJECT
  public:
    explicit FleetVehicleWindow(QWidget* parent = nullptr);

    bool SetDatabase(const QString& address, QString* error);
    void ReloadVehicles();
    // Lists the vehicle's days and gaps; false when the archive has no such vehicle.
    bool ShowVehicle(const QString& plate);

    QTableWidget* LV4Vehicles = nullptr;
    QLabel* L4Vehicle = nullptr;
    QTableWidget* LV4VehicleDays = nullptr;

  signals:
    void OpenRecordRequested(const QString& fileName, const QByteArray& bytes, qint64 day);

  public slots:
    // Opens the record of the day in the row of LV4VehicleDays.
    void OpenDayOfRow(int row);

  private:
    FleetDatabase mDb;
    QString mPlate;
};

// The record that covers the day: a verified one before one that did not
// verify, else the latest. Nothing when no record covers it.
std::optional<FleetRecordInfo> FleetRecordOfDay(const std::vector<FleetRecordInfo>& records,
                                                std::int64_t day);
