/*
 * Builds the driver activity tab: a query bar with two date lists and a button, above a tree view
 * backed by DriverListModel and painted by DriverRowDelegate. Show clears everything, fills both
 * date lists with the activity dates, picks the last one and appends that range's rows. Afterwards
 * a date change does nothing until the button clears the list and queries the chosen range again.
 * An event filter on the view's viewport turns each left button release into a row selection.
 */
#include "analysis/ui/DriverPage.h"

#include "analysis/RecordModels.h"
#include "analysis/ui/DriverListModel.h"
#include "analysis/ui/DriverRowDelegate.h"
#include "analysis/ui/SheetLayout.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// The x at which a click's row is looked up, so a release to the right of the last column still
// finds a cell of that row.
constexpr int kClickColumnX = 9;

QComboBox* makeDateList(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    box->setMinimumWidth(120);
    return box;
}
} // namespace

DriverPage::DriverPage(QWidget* tabSheet, const RecordModels& models) : QWidget(tabSheet), mModels(models) {
    setObjectName(QStringLiteral("DriverPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* query = new QHBoxLayout();
    query->setContentsMargins(8, 4, 8, 4);
    L4DriverDate1 = new QLabel(QStringLiteral("駕駛活動變更日期"), this);
    L4DriverDate1->setObjectName(QStringLiteral("L4DriverDate1"));
    CB4DriverDate1 = makeDateList(this, "CB4DriverDate1");
    L4DriverDate2 = new QLabel(QStringLiteral("至"), this);
    L4DriverDate2->setObjectName(QStringLiteral("L4DriverDate2"));
    CB4DriverDate2 = makeDateList(this, "CB4DriverDate2");
    B4GDriverlQuery = new QPushButton(QStringLiteral("開始查詢"), this);
    B4GDriverlQuery->setObjectName(QStringLiteral("B4GDriverlQuery"));
    query->addWidget(L4DriverDate1);
    query->addWidget(CB4DriverDate1);
    query->addWidget(L4DriverDate2);
    query->addWidget(CB4DriverDate2);
    query->addWidget(B4GDriverlQuery);
    query->addStretch(1);
    layout->addLayout(query);

    mList = new DriverListModel(this);
    // The delegate keeps a reference to the list model, so the model is made first.
    mDelegate = new DriverRowDelegate(*mList, this);
    LV4Driver = new QTreeView(this);
    LV4Driver->setObjectName(QStringLiteral("LV4Driver"));
    LV4Driver->setModel(mList);
    LV4Driver->setItemDelegate(mDelegate);
    LV4Driver->setRootIsDecorated(false);
    LV4Driver->setItemsExpandable(false);
    LV4Driver->setUniformRowHeights(true);
    // The current row shows as yellow; no focus frame is drawn over it.
    LV4Driver->setAllColumnsShowFocus(false);
    LV4Driver->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV4Driver->setSelectionMode(QAbstractItemView::SingleSelection);
    LV4Driver->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = LV4Driver->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setMinimumSectionSize(0);
    // Each column takes the model's width, and a width of 0 hides the column; the minimum section
    // size of 0 above lets such widths be applied.
    for (int c = 0; c < kDriverColumnCount; ++c) {
        header->resizeSection(c, DriverListModel::Width(c));
        LV4Driver->setColumnHidden(c, DriverListModel::Width(c) == 0);
    }
    // Mouse events over the cells go to the viewport, not the view itself, so the filter watches
    // the viewport.
    LV4Driver->viewport()->installEventFilter(this);
    layout->addWidget(LV4Driver, 1);
    placeOnSheet(tabSheet, this);

    connect(B4GDriverlQuery, &QPushButton::clicked, this, &DriverPage::B4GDriverlQueryClick);
    // Both date lists go to the same slot, which does nothing.
    connect(CB4DriverDate1, &QComboBox::currentIndexChanged, this, &DriverPage::CB4DriverDate1Change);
    connect(CB4DriverDate2, &QComboBox::currentIndexChanged, this, &DriverPage::CB4DriverDate1Change);
}

void DriverPage::Show() {
    Clear();
    FillDates();
    AnalyseDriverShow();
}

// Items are added without clearing, so Show clears first; with no dates both lists stay empty.
void DriverPage::FillDates() {
    const QStringList& dates = mModels.driverActivity().dates();
    CB4DriverDate1->addItems(dates);
    CB4DriverDate2->addItems(dates);
    if (dates.isEmpty()) return;
    CB4DriverDate1->setCurrentIndex(static_cast<int>(dates.size()) - 1);
    CB4DriverDate2->setCurrentIndex(static_cast<int>(dates.size()) - 1);
}

// An empty date list leaves its end of the range as DriverDateRange's default.
DriverDateRange DriverPage::ChosenRange() const {
    DriverDateRange range;
    if (CB4DriverDate1->count() > 0) range.from = CB4DriverDate1->currentText();
    if (CB4DriverDate2->count() > 0) range.to = CB4DriverDate2->currentText();
    return range;
}

void DriverPage::AnalyseDriverShow() {
    // The model is appended to, not replaced, so each caller empties it first: Show through Clear,
    // the query button directly.
    mList->Append(mModels.driverActivity().Rows(ChosenRange()));
}

void DriverPage::Clear() {
    mList->Clear();
    CB4DriverDate1->clear();
    CB4DriverDate2->clear();
}

void DriverPage::B4GDriverlQueryClick() {
    // Only the rows are emptied; the date lists and their choices stay.
    mList->Clear();
    AnalyseDriverShow();
}

void DriverPage::LV4DriverClick(const QPoint& position) {
    // The click's x is ignored; only its y picks the row.
    const QModelIndex index = LV4Driver->indexAt(QPoint(kClickColumnX, position.y()));
    if (index.isValid()) LV4Driver->setCurrentIndex(index);
}

bool DriverPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LV4Driver->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) LV4DriverClick(mouse->position().toPoint());
    }
    // The base result is returned, so the release still reaches the view.
    return QWidget::eventFilter(watched, event);
}
