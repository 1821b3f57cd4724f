#pragma once
// The driver window: the drivers of the archive (identity, name, vehicles, last
// day), searchable by identity or name; the period (from, to; by default the
// last 28 days with data); the timeline of the period; the table of days in
// hours and minutes and the list of stretches of four hours of continuous
// driving; the printed report. A double-click on the timeline asks for that
// record in the analysis window on that day.
#include "fleet/db/FleetDatabase.h"
#include "fleet/db/FleetDriverMinutes.h"

#include <QDialog>
#include <memory>
#include <optional>

class DriverTimelineView;
class QDate;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;

class FleetDriverWindow : public QDialog {
    Q_OBJECT
  public:
    explicit FleetDriverWindow(QWidget* parent = nullptr);
    ~FleetDriverWindow() override;

    // Opens the archive (its own connection, on this thread) and lists its drivers.
    bool SetDatabase(const QString& address, QString* error);
    // Lists the drivers again (after an import).
    void ReloadDrivers();
    // Shows the driver over the period (nothing: the default period). False when
    // the archive knows no such driver.
    bool ShowDriver(const QString& identity, std::optional<std::int64_t> fromDay = std::nullopt,
                    std::optional<std::int64_t> toDay = std::nullopt);
    const std::optional<FleetDriverView>& view() const { return mView; }

    QLineEdit* E4DriverSearch = nullptr;
    QTreeWidget* LV4Drivers = nullptr;
    QLabel* L4Driver = nullptr;
    QDateEdit* D4From = nullptr;
    QDateEdit* D4To = nullptr;
    QPushButton* B4Query = nullptr;
    QPushButton* B4Print = nullptr;
    DriverTimelineView* TC4Timeline = nullptr;
    QLabel* L4Hover = nullptr;
    QTableWidget* LV4Days = nullptr;
    QTableWidget* LV4FourHours = nullptr;

  signals:
    // Open this record of the archive in the analysis window on the day.
    void OpenRecordRequested(const QString& fileName, const QByteArray& bytes, qint64 day);

  public slots:
    void E4DriverSearchChange(const QString& text);
    void B4QueryClick();
    void B4PrintClick();

  private:
    void LV4DriversSelect();
    void TimelineDoubleClick(qint64 record, qint64 day);
    void FillTables();

    FleetDatabase mDb;
    std::optional<FleetDriverView> mView;
};

// The day of a QDate, and back.
std::int64_t FleetDayOf(const QDate& date);
QDate FleetDateOf(std::int64_t day);
