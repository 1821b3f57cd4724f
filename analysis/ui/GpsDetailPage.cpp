/*
 * Builds the GPS detail tab: date and hour lists choosing a range, query and save buttons, and a
 * table showing a GpsDetailQuery's lines through GpsDetailListModel. Show fills both date lists
 * with the hourly model's days. A later change to a date or hour clears the lines and emits
 * RangeChanged, but mFilling silences this while the lists are filled in code. The query button
 * hands the model a new shared query for the range. The save button writes the shown query's text
 * to a chosen file, pumping events by the clock while it writes.
 */
#include "analysis/ui/GpsDetailPage.h"

#include "common/ScopeGuard.h"

#include "analysis/GpsDetailListModel.h"
#include "analysis/RecordModels.h"
#include "analysis/ui/SheetLayout.h"
#include "analysis/ui/StatusPanels.h"
#include "analysis/ui/UniformRowDelegate.h"
#include "common/Clock.h"
#include "settings/Tools.h"
#include "settings/ui/MessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The number of entries a drop-down shows before it scrolls.
constexpr int kDayBoxItems = 20;
// While the detail text is written, the window handles events this often.
constexpr qint64 kSavePumpMs = 50;

QComboBox* makeBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxVisibleItems(kDayBoxItems);
    return box;
}

} // namespace

GpsDetailPage::GpsDetailPage(QWidget* tabSheet, const RecordModels& models, StatusPanels& status,
                             Clock& clock)
    : QWidget(tabSheet), mModels(models), mStatus(status), mClock(&clock) {
    setObjectName(QStringLiteral("GpsDetailPage"));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    CB4GPSDetailDate1 = makeBox(this, "CB4GPSDetailDate1");
    CB4GPSDetailHour1 = makeBox(this, "CB4GPSDetailHour1");
    CB4GPSDetailDate2 = makeBox(this, "CB4GPSDetailDate2");
    CB4GPSDetailHour2 = makeBox(this, "CB4GPSDetailHour2");
    // Hours read "00" to "23"; the defaults, first and last hour, make a range cover whole days.
    for (QComboBox* hours : {CB4GPSDetailHour1, CB4GPSDetailHour2})
        for (int h = 0; h < 24; ++h)
            hours->addItem(QString::asprintf("%.2d", h));
    CB4GPSDetailHour1->setCurrentIndex(0);
    CB4GPSDetailHour2->setCurrentIndex(23);
    B4GPSDetailQuery = new QPushButton(QStringLiteral("開始查詢"), this);
    B4GPSDetailQuery->setObjectName(QStringLiteral("B4GPSDetailQuery"));
    B4GPSDetailSave = new QPushButton(QStringLiteral("存成檔案"), this);
    B4GPSDetailSave->setObjectName(QStringLiteral("B4GPSDetailSave"));
    for (QWidget* w : std::initializer_list<QWidget*>{CB4GPSDetailDate1, CB4GPSDetailHour1, CB4GPSDetailDate2,
                                                      CB4GPSDetailHour2, B4GPSDetailQuery, B4GPSDetailSave})
        bar->addWidget(w);
    bar->addStretch(1);
    M4GPSDetail = new QTableView(this);
    M4GPSDetail->setObjectName(QStringLiteral("M4GPSDetail"));
    M4GPSDetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    M4GPSDetail->setSelectionMode(QAbstractItemView::ExtendedSelection);
    M4GPSDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
    M4GPSDetail->setShowGrid(false);
    M4GPSDetail->setWordWrap(false);
    M4GPSDetail->horizontalHeader()->setVisible(false);
    M4GPSDetail->horizontalHeader()->setStretchLastSection(true);
    // Rows of one fixed height keep millions of lines as cheap as a few.
    M4GPSDetail->verticalHeader()->setVisible(false);
    M4GPSDetail->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    M4GPSDetail->verticalHeader()->setDefaultSectionSize(
        UniformRowDelegate::RowHeight(M4GPSDetail->fontMetrics()));
    mDetail = new GpsDetailListModel(this);
    M4GPSDetail->setModel(mDetail);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(M4GPSDetail, 1);
    placeOnSheet(tabSheet, this);

    SaveTextFileDialog1 = new QFileDialog(this);
    SaveTextFileDialog1->setObjectName(QStringLiteral("SaveTextFileDialog1"));
    SaveTextFileDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveTextFileDialog1->setFileMode(QFileDialog::AnyFile);
    SaveTextFileDialog1->setNameFilter(QStringLiteral("文字檔 (*.txt)"));
    SaveTextFileDialog1->setDefaultSuffix(QStringLiteral("txt"));
    SaveTextFileDialog1->setDirectory(ExportFolder());

    // Any change of range makes the shown lines stale, so they go at once, except during Clear and
    // Show.
    for (QComboBox* box : {CB4GPSDetailDate1, CB4GPSDetailHour1, CB4GPSDetailDate2, CB4GPSDetailHour2})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (mFilling) return;
            ClearText();
            emit RangeChanged();
        });
    connect(B4GPSDetailQuery, &QPushButton::clicked, this, &GpsDetailPage::B4GPSDetailQueryClick);
    connect(B4GPSDetailSave, &QPushButton::clicked, this, &GpsDetailPage::B4GPSDetailSaveClick);
}

QString GpsDetailPage::ExportFolder() {
    return UserFilesFolder() + QStringLiteral("記錄匯出區");
}

const GpsDetailQuery& GpsDetailPage::detail() const {
    // The model's query is dereferenced without a check, so one must have been set before this is
    // called.
    return *mDetail->query();
}

void GpsDetailPage::ClearText() {
    mDetail->clear();
}

void GpsDetailPage::Clear() {
    mDetail->clear();
    // Clearing a list changes its current index, which would otherwise clear the text and emit
    // RangeChanged.
    mFilling = true;
    CB4GPSDetailDate1->clear();
    CB4GPSDetailDate2->clear();
    mFilling = false;
}

void GpsDetailPage::Show() {
    // Clear comes first so the days replace, not follow, those of the previous record; the hour
    // choices are kept.
    Clear();
    const QStringList& days = mModels.mGPSHour().days();
    mFilling = true;
    for (QComboBox* box : {CB4GPSDetailDate1, CB4GPSDetailDate2}) {
        box->addItems(days);
        // With no days the index is -1, which leaves the list with no choice.
        box->setCurrentIndex(static_cast<int>(days.size()) - 1);
    }
    mFilling = false;
}

void GpsDetailPage::B4GPSDetailQueryClick() {
    // An empty date list means Show found no days, so there is no range to query.
    if (CB4GPSDetailDate1->count() == 0) return;
    B4GPSDetailQuery->setEnabled(false);
    // The guard re-enables the button and shows the table again on every way out of this method.
    const ScopeGuard restore{[this] {
        B4GPSDetailQuery->setEnabled(true);
        M4GPSDetail->setVisible(true);
    }};
    mStatus.SetStatusText(1, QString());
    M4GPSDetail->setVisible(false);
    mDetail->clear();

    // The query keeps only the list of its hours; the view asks for the lines
    // it shows, so even a whole record is ready at once.
    const QString fromKey =
        GpsDetailQuery::RangeKey(CB4GPSDetailDate1->currentText(), CB4GPSDetailHour1->currentText());
    const QString toKey =
        GpsDetailQuery::RangeKey(CB4GPSDetailDate2->currentText(), CB4GPSDetailHour2->currentText());
    // Shared so that a save in progress keeps its own query when a new one replaces it here.
    auto query = std::make_shared<const GpsDetailQuery>(mModels.gpsModel(), fromKey, toKey);
    const int k = query->hourCount();
    mDetail->setQuery(std::move(query));
    if (k > 0) {
        // With, for example, 5 hours in range the status reads "(5/5)"; an empty range leaves it
        // blank and skips the pump.
        mStatus.SetStatusText(1, QString::asprintf("(%d/%d)", k, k));
        mClock->pump();
    }
}

void GpsDetailPage::B4GPSDetailSaveClick() {
    // SaveDetail pumps events, so a second click could arrive while a text is still being written.
    if (mSaving) return;
    if (mDetail->lineCount() == 0) {
        ShowError(QStringLiteral("無內容物可存檔 !"));
        return;
    }
    // The dialog starts in the export folder, made when it is missing.
    const QString folder = ExportFolder();
    // mkpath also succeeds when the folder already exists.
    QDir().mkpath(folder);
    SaveTextFileDialog1->setDirectory(folder);
    // Clears the name left from the last save.
    SaveTextFileDialog1->selectFile(QString());
    if (SaveTextFileDialog1->exec() != QDialog::Accepted) return;
    // value(0) gives an empty name when nothing was selected, which the next line turns away.
    const QString fileName = SaveTextFileDialog1->selectedFiles().value(0);
    if (fileName.isEmpty()) return;
    SaveDetail(fileName);
}

bool GpsDetailPage::SaveDetail(const QString& fileName) {
    // The text of the query shown now, even if the user starts another one
    // while a long text is written.
    const std::shared_ptr<const GpsDetailQuery> query = mDetail->query();
    mSaving = true;
    B4GPSDetailSave->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (ok) {
        qint64 last = mClock->now();
        // The callback always lets writing go on and ignores its argument; it pumps at most once
        // per kSavePumpMs of clock time, so a call every millisecond pumps about every 50th call.
        ok = query->WriteText(file, [&](qsizetype) {
            if (mClock->now() - last >= kSavePumpMs) {
                mClock->pump();
                last = mClock->now();
            }
            return true;
        });
        file.close();
        // Closing flushes the file, so errors are read after close; a write that fails while
        // flushing still fails the save.
        ok = ok && file.error() == QFileDevice::NoError;
    }
    // The cursor and button are restored before any error box opens.
    QApplication::restoreOverrideCursor();
    B4GPSDetailSave->setEnabled(true);
    mSaving = false;
    // errorString gives the open error when open failed, else the last write or close error.
    if (!ok) ShowError(QDir::toNativeSeparators(fileName) + QLatin1Char('\n') + file.errorString());
    return ok;
}
