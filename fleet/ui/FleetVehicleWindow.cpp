#include "fleet/ui/FleetVehicleWindow.h"
#include "fleet/ui/FleetTable.h"

#include "common/ui/Fonts.h"
#include "fleet/DriverTimelineBars.h"
#include "settings/ui/MessageBoxes.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString dayText(std::int64_t day) {
    return ArchiveDayText(day * kArchiveSecondsPerDay);
}

QString optionalDay(const std::optional<std::int64_t>& day) {
    return day ? dayText(*day) : QString();
}

void setRow(QTableWidget* t, int row, const QStringList& cells, const QColor& background = QColor()) {
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        if (background.isValid()) item->setBackground(background);
        t->setItem(row, c, item);
    }
}
} // namespace

std::optional<FleetRecordInfo> FleetRecordOfDay(const std::vector<FleetRecordInfo>& records,
                                                std::int64_t day) {
    std::optional<FleetRecordInfo> best;
    for (const FleetRecordInfo& r : records) {
        if (!r.first || !r.last || ArchiveDay(*r.first) > day || ArchiveDay(*r.last) < day) continue;
        if (!best || (r.verified && !best->verified) ||
            (r.verified == best->verified && *r.last >= *best->last))
            best = r;
    }
    return best;
}

FleetVehicleWindow::FleetVehicleWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfFleetVehicle"));
    setWindowTitle(QStringLiteral("車輛一覽"));
    setFont(ProgramFont(9));
    resize(1100, 680);
    auto* layout = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Vertical, this);
    LV4Vehicles = MakeFleetTable(split, "LV4Vehicles",
                                 {QStringLiteral("車牌"), QStringLiteral("記錄檔"), QStringLiteral("首日"),
                                  QStringLiteral("末日"), QStringLiteral("涵蓋天數"),
                                  QStringLiteral("缺漏天數"), QStringLiteral("未驗證記錄")});
    auto* below = new QWidget(split);
    auto* belowLayout = new QVBoxLayout(below);
    belowLayout->setContentsMargins(0, 0, 0, 0);
    L4Vehicle = new QLabel(below);
    L4Vehicle->setObjectName(QStringLiteral("L4Vehicle"));
    LV4VehicleDays =
        MakeFleetTable(below, "LV4VehicleDays",
                       {QStringLiteral("日期"), QStringLiteral("里程(公里)"), QStringLiteral("行駛"),
                        QStringLiteral("駕駛人"), QStringLiteral("最高車速"), QStringLiteral("事件")});
    belowLayout->addWidget(L4Vehicle);
    belowLayout->addWidget(LV4VehicleDays, 1);
    split->addWidget(LV4Vehicles);
    split->addWidget(below);
    split->setStretchFactor(1, 2);
    layout->addWidget(split);

    connect(LV4Vehicles, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetItem*> items = LV4Vehicles->selectedItems();
        if (!items.isEmpty()) ShowVehicle(LV4Vehicles->item(items.first()->row(), 0)->text());
    });
    connect(LV4VehicleDays, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { OpenDayOfRow(row); });
}

bool FleetVehicleWindow::SetDatabase(const QString& address, QString* error) {
    if (!mDb.open(address, error)) return false;
    ReloadVehicles();
    return true;
}

void FleetVehicleWindow::ReloadVehicles() {
    LV4Vehicles->setRowCount(0);
    if (!mDb.isOpen()) return;
    const std::vector<FleetVehicle> vehicles = FleetVehicles(mDb);
    LV4Vehicles->setRowCount(static_cast<int>(vehicles.size()));
    int row = 0;
    for (const FleetVehicle& v : vehicles) {
        const std::optional<FleetVehicleReport> days =
            FleetVehicleDays(mDb, v.plate, std::nullopt, std::nullopt);
        const int gaps = days ? static_cast<int>(days->gaps.size()) : 0;
        setRow(LV4Vehicles, row++,
               {v.plate, QString::number(v.records), optionalDay(v.first), optionalDay(v.last),
                QString::number(v.days), QString::number(gaps), QString::number(v.unverified)},
               v.unverified > 0 ? QColor(255, 230, 200) : QColor());
    }
}

bool FleetVehicleWindow::ShowVehicle(const QString& plate) {
    LV4VehicleDays->setRowCount(0);
    mPlate = plate;
    const std::optional<FleetVehicleReport> r = FleetVehicleDays(mDb, plate, std::nullopt, std::nullopt);
    if (!r) {
        L4Vehicle->clear();
        return false;
    }
    L4Vehicle->setText(QStringLiteral("%1：%2 至 %3，缺漏 %4 天（雙擊日期以分析窗開啟該日的記錄檔）")
                           .arg(plate, dayText(r->fromDay), dayText(r->toDay))
                           .arg(r->gaps.size()));
    // Days with data and gaps in one list, by day.
    struct Row {
        std::int64_t day;
        const FleetVehicleDay* data;
    };
    std::vector<Row> rows;
    for (const FleetVehicleDay& d : r->days)
        rows.push_back({d.day, &d});
    for (const std::int64_t g : r->gaps)
        rows.push_back({g, nullptr});
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.day < b.day; });
    LV4VehicleDays->setRowCount(static_cast<int>(rows.size()));
    int i = 0;
    for (const Row& row : rows) {
        if (row.data) {
            const FleetVehicleDay& d = *row.data;
            setRow(LV4VehicleDays, i,
                   {dayText(d.day), QString::number(d.metres / 1000.0, 'f', 1),
                    HoursMinutesText(d.drivingSeconds), d.drivers.join(QStringLiteral("、")),
                    QString::number(d.maxSpeed), QString::number(d.events)});
        } else {
            setRow(LV4VehicleDays, i, {dayText(row.day), QStringLiteral("無記錄（缺漏）")},
                   QColor(255, 210, 210));
        }
        LV4VehicleDays->item(i, 0)->setData(Qt::UserRole, QVariant::fromValue<qint64>(row.day));
        ++i;
    }
    return true;
}

void FleetVehicleWindow::OpenDayOfRow(int row) {
    QTableWidgetItem* item = LV4VehicleDays->item(row, 0);
    if (!item || mPlate.isEmpty()) return;
    const std::int64_t day = item->data(Qt::UserRole).toLongLong();
    const std::optional<FleetRecordInfo> record = FleetRecordOfDay(FleetRecords(mDb, mPlate), day);
    if (!record) {
        ShowInformation(QStringLiteral("%1 在 %2 沒有記錄檔").arg(mPlate, dayText(day)));
        return;
    }
    const std::optional<QByteArray> bytes = FleetRecordBytes(mDb, record->sha256);
    if (!bytes) return;
    emit OpenRecordRequested(record->fileName, *bytes, day);
}
