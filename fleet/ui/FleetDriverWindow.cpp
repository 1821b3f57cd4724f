/*
 * Builds the driver report window and keeps it in step with the archive. On the left is a driver
 * list that can be searched. On the right are a period bar, the timeline in a scroll area above
 * two tables, and a one-line hover label. Picking a driver or clicking the query button calls
 * ShowDriver, which stores a FleetDriverView in mView; the timeline, the tables, printing and the
 * double-click handler all read that mView, and they return early when it is empty. Every listing
 * or view step does nothing while mDb, opened by SetDatabase, is closed.
 */
#include "fleet/ui/FleetDriverWindow.h"
#include "fleet/ui/FleetTable.h"

#include "common/ui/Fonts.h"
#include "fleet/ui/DriverReport.h"
#include "fleet/ui/DriverTimelineView.h"
#include "settings/ui/MessageBoxes.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Day numbers count days from this date, so FleetDayOf and FleetDateOf undo each other: 1970-01-31
// is day 30, and day 30 is 1970-01-31 again.
const QDate kEpoch(1970, 1, 1);

// Writes the cells into columns 0, 1, 2 and so on of an existing row, and the table takes each new
// item; callers set the row count before filling.
void setRow(QTableWidget* t, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c)
        t->setItem(row, c, new QTableWidgetItem(cells[c]));
}

// Turns the day number into archive seconds (day × kArchiveSecondsPerDay), so day texts come from
// the same formatter as the archive's times.
QString dayText(std::int64_t day) {
    return ArchiveDayText(day * kArchiveSecondsPerDay);
}
} // namespace

std::int64_t FleetDayOf(const QDate& date) {
    return kEpoch.daysTo(date);
}

QDate FleetDateOf(std::int64_t day) {
    return kEpoch.addDays(day);
}

FleetDriverWindow::FleetDriverWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfFleetDriver"));
    setWindowTitle(QStringLiteral("駕駛人報表"));
    setFont(ProgramFont(9));
    resize(1280, 720);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    E4DriverSearch = new QLineEdit(left);
    E4DriverSearch->setObjectName(QStringLiteral("E4DriverSearch"));
    E4DriverSearch->setPlaceholderText(QStringLiteral("搜尋駕駛人ID或姓名"));
    E4DriverSearch->setClearButtonEnabled(true);
    LV4Drivers = new QTreeWidget(left);
    LV4Drivers->setObjectName(QStringLiteral("LV4Drivers"));
    LV4Drivers->setHeaderLabels({QStringLiteral("駕駛人ID"), QStringLiteral("姓名"), QStringLiteral("車輛"),
                                 QStringLiteral("最後日期")});
    LV4Drivers->setRootIsDecorated(false);
    LV4Drivers->setSortingEnabled(true);
    LV4Drivers->sortByColumn(0, Qt::AscendingOrder);
    leftLayout->addWidget(E4DriverSearch);
    leftLayout->addWidget(LV4Drivers);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    L4Driver = new QLabel(right);
    L4Driver->setObjectName(QStringLiteral("L4Driver"));
    D4From = new QDateEdit(right);
    D4From->setObjectName(QStringLiteral("D4From"));
    D4To = new QDateEdit(right);
    D4To->setObjectName(QStringLiteral("D4To"));
    for (QDateEdit* d : {D4From, D4To}) {
        d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        d->setCalendarPopup(true);
    }
    B4Query = new QPushButton(QStringLiteral("開始查詢"), right);
    B4Query->setObjectName(QStringLiteral("B4Query"));
    B4Print = new QPushButton(QStringLiteral("列印報表"), right);
    B4Print->setObjectName(QStringLiteral("B4Print"));
    bar->addWidget(L4Driver, 1);
    bar->addWidget(new QLabel(QStringLiteral("期間"), right));
    bar->addWidget(D4From);
    bar->addWidget(new QLabel(QStringLiteral("至"), right));
    bar->addWidget(D4To);
    bar->addWidget(B4Query);
    bar->addWidget(B4Print);
    rightLayout->addLayout(bar);

    // The timeline sits in a scroll area that may resize it to its viewport, inside a vertical
    // splitter above the two tables.
    auto* split = new QSplitter(Qt::Vertical, right);
    auto* scroll = new QScrollArea(split);
    TC4Timeline = new DriverTimelineView(scroll);
    scroll->setWidget(TC4Timeline);
    scroll->setWidgetResizable(true);
    auto* below = new QWidget(split);
    auto* belowLayout = new QHBoxLayout(below);
    belowLayout->setContentsMargins(0, 0, 0, 0);
    LV4Days = MakeFleetTable(below, "LV4Days",
                             {QStringLiteral("日期"), QStringLiteral("行駛"), QStringLiteral("車停"),
                              QStringLiteral("待班"), QStringLiteral("休息"), QStringLiteral("最長連續駕駛"),
                              QStringLiteral("車輛"), QStringLiteral("里程(公里)"),
                              QStringLiteral("最高車速"), QStringLiteral("超速時間")});
    LV4FourHours = MakeFleetTable(
        below, "LV4FourHours",
        {QStringLiteral("連續駕駛達 4 小時的時間"), QStringLiteral("車輛"), QStringLiteral("連續駕駛")});
    belowLayout->addWidget(LV4Days, 3);
    belowLayout->addWidget(LV4FourHours, 1);
    split->addWidget(scroll);
    split->addWidget(below);
    // The timeline is the centre: a month of rows in view, the tables below.
    scroll->setMinimumHeight(240);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setSizes({540, 170});
    rightLayout->addWidget(split, 1);
    L4Hover = new QLabel(right);
    L4Hover->setObjectName(QStringLiteral("L4Hover"));
    // Reserves one text line plus a little margin, so the layout does not jump as hover text
    // appears and clears.
    L4Hover->setMinimumHeight(L4Hover->fontMetrics().height() + 4);
    rightLayout->addWidget(L4Hover);

    auto* layout = new QHBoxLayout(this);
    auto* main = new QSplitter(Qt::Horizontal, this);
    main->addWidget(left);
    main->addWidget(right);
    main->setStretchFactor(1, 1);
    main->setSizes({400, 880});
    layout->addWidget(main);

    connect(E4DriverSearch, &QLineEdit::textChanged, this, &FleetDriverWindow::E4DriverSearchChange);
    connect(LV4Drivers, &QTreeWidget::itemSelectionChanged, this, &FleetDriverWindow::LV4DriversSelect);
    connect(B4Query, &QPushButton::clicked, this, &FleetDriverWindow::B4QueryClick);
    connect(B4Print, &QPushButton::clicked, this, &FleetDriverWindow::B4PrintClick);
    connect(TC4Timeline, &DriverTimelineView::HoverChanged, this, [this](const QString& text) {
        // Hover text comes with line breaks, and the label shows one line, so each break becomes a
        // full-width space; the copy is needed because replace changes the string.
        L4Hover->setText(QString(text).replace(QLatin1Char('\n'), QStringLiteral("　")));
    });
    connect(TC4Timeline, &DriverTimelineView::RecordDayRequested, this,
            &FleetDriverWindow::TimelineDoubleClick);
    // Both buttons need a driver view; ShowDriver enables them once it has one.
    B4Print->setEnabled(false);
    B4Query->setEnabled(false);
}

FleetDriverWindow::~FleetDriverWindow() = default;

bool FleetDriverWindow::SetDatabase(const QString& address, QString* error) {
    // On failure the open call fills error and the driver list is left as it was.
    if (!mDb.open(address, error)) return false;
    ReloadDrivers();
    return true;
}

void FleetDriverWindow::ReloadDrivers() {
    // The list is cleared before the open check, so a closed archive leaves it empty.
    LV4Drivers->clear();
    if (!mDb.isOpen()) return;
    for (const FleetDriver& d : FleetDrivers(mDb)) {
        auto* item =
            new QTreeWidgetItem(LV4Drivers, {d.identity, d.name, d.vehicles.join(QStringLiteral("、")),
                                             d.last ? ArchiveDayText(*d.last) : QString()});
        // The identity is also stored under UserRole, and LV4DriversSelect reads it from there
        // rather than from the shown text.
        item->setData(0, Qt::UserRole, d.identity);
    }
    for (int c = 0; c < LV4Drivers->columnCount(); ++c)
        LV4Drivers->resizeColumnToContents(c);
    // Applies the current search text to the new items, so a reload keeps the filter.
    E4DriverSearchChange(E4DriverSearch->text());
}

void FleetDriverWindow::E4DriverSearchChange(const QString& text) {
    // Surrounding spaces are ignored, and an empty search shows every driver; otherwise an item
    // stays visible when its identity or name column contains the text, ignoring case, so "ab "
    // matches the identity "XAB1".
    const QString wanted = text.trimmed();
    for (int i = 0; i < LV4Drivers->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = LV4Drivers->topLevelItem(i);
        const bool match = wanted.isEmpty() || item->text(0).contains(wanted, Qt::CaseInsensitive) ||
                           item->text(1).contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!match);
    }
}

void FleetDriverWindow::LV4DriversSelect() {
    const QList<QTreeWidgetItem*> chosen = LV4Drivers->selectedItems();
    // An empty selection, as after clearing the list, leaves the shown driver in place; with
    // several items selected, only the first is shown.
    if (chosen.isEmpty()) return;
    ShowDriver(chosen.first()->data(0, Qt::UserRole).toString());
}

bool FleetDriverWindow::ShowDriver(const QString& identity, std::optional<std::int64_t> fromDay,
                                   std::optional<std::int64_t> toDay) {
    if (!mDb.isOpen()) return false;
    // Empty fromDay or toDay values are passed on as they are, so FleetDriverViewOf picks the
    // period, and the speed limit comes from the current setting.
    mView = FleetDriverViewOf(mDb, identity, fromDay, toDay, FleetSpeedLimitSetting());
    B4Print->setEnabled(mView.has_value());
    B4Query->setEnabled(mView.has_value());
    // With no view, every part showing the previous driver is emptied, so nothing stale stays on
    // screen.
    if (!mView) {
        L4Driver->clear();
        TC4Timeline->SetBars({});
        LV4Days->setRowCount(0);
        LV4FourHours->setRowCount(0);
        return false;
    }
    const FleetDriverReport& r = mView->report;
    L4Driver->setText(QStringLiteral("%1 %2").arg(r.identity, r.name));
    // The date edits show the report's own period, which can differ from the one asked for (empty
    // days give the default period); their signals are blocked while they are set, so setting them
    // emits no date-change signals.
    for (QDateEdit* d : {D4From, D4To})
        d->blockSignals(true);
    D4From->setDate(FleetDateOf(r.fromDay));
    D4To->setDate(FleetDateOf(r.toDay));
    for (QDateEdit* d : {D4From, D4To})
        d->blockSignals(false);
    // The bars are built from the view's drawn timeline over the report's days, with the
    // over-limit data passed along.
    TC4Timeline->SetBars(
        MakeDriverTimelineBars(mView->drawnTimeline(), r.fromDay, r.toDay, mView->report.period.overLimit));
    FillTables();
    return true;
}

void FleetDriverWindow::FillTables() {
    // Called only from ShowDriver after mView was checked, so the dereference has a view.
    const FleetDriverReport& r = mView->report;
    // Rows are created before setRow fills them; a period with no days gives an empty table.
    LV4Days->setRowCount(static_cast<int>(r.period.days.size()));
    int row = 0;
    for (const DriverDay& d : r.period.days)
        setRow(LV4Days, row++,
               {dayText(d.day), HoursMinutesText(d.drivingSeconds), HoursMinutesText(d.stoppedSeconds),
                HoursMinutesText(d.standbySeconds), HoursMinutesText(d.restSeconds),
                HoursMinutesText(d.longestContinuousDrivingSeconds), d.vehicles.join(QStringLiteral("、")),
                QString::number(d.metres / 1000.0, 'f', 1), QString::number(d.maxSpeed),
                OverLimitText(d.overLimitSeconds())});
    LV4FourHours->setRowCount(static_cast<int>(r.period.fourHours.size()));
    row = 0;
    for (const FourHourStretch& f : r.period.fourHours)
        setRow(LV4FourHours, row++,
               {ArchiveTimeText(f.at), f.vehicle, HoursMinutesText(f.continuousDrivingSeconds)});
}

void FleetDriverWindow::B4QueryClick() {
    if (!mView) return;
    std::int64_t from = FleetDayOf(D4From->date()), to = FleetDayOf(D4To->date());
    // A reversed period is swapped rather than rejected: picking day 20 as the start and day 10 as
    // the end queries days 10 to 20.
    if (from > to) std::swap(from, to);
    // The driver stays the one in the current report, whatever is selected in the list.
    ShowDriver(mView->report.identity, from, to);
}

void FleetDriverWindow::B4PrintClick() {
    if (!mView) return;
    // The report is printed with the current date and time as its print time.
    PrintDriverReport(this, {*mView, QDateTime::currentDateTime()});
}

void FleetDriverWindow::TimelineDoubleClick(qint64 record, qint64 day) {
    if (!mView) return;
    // Looks for the double-clicked record by id among the view's records; an id it does not find
    // does nothing.
    for (const FleetRecordInfo& r : mView->report.records)
        if (r.id == record) {
            // The record's bytes are fetched from the archive by its sha256. If they are missing,
            // an error is shown and nothing is emitted.
            const std::optional<QByteArray> bytes = FleetRecordBytes(mDb, r.sha256);
            if (!bytes) {
                ShowError(QStringLiteral("資料庫中找不到記錄檔 %1").arg(r.fileName));
                return;
            }
            emit OpenRecordRequested(r.fileName, *bytes, day);
            return;
        }
}
