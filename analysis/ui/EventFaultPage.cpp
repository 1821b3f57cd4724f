/*
 * Builds the events and faults tab as a read-only, single-level list with a 16-pixel font, and
 * captions and widths from the event fault decoder. Show rebuilds it from the models' rows in two
 * batches: the rows before the first with bEvent set, then a pump, then all the rest.
 */
#include "analysis/ui/EventFaultPage.h"

#include "analysis/EventFaultDecoder.h"
#include "analysis/RecordModels.h"
#include "analysis/ui/SheetLayout.h"
#include "analysis/ui/UniformRowDelegate.h"

#include <QFont>
#include <QHeaderView>
#include <QLayout>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

EventFaultPage::EventFaultPage(QWidget* tabSheet, const RecordModels& models)
    : QWidget(tabSheet), mModels(models) {
    setObjectName(QStringLiteral("EventFaultPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LV4EventAndFault = new QTreeWidget(this);
    LV4EventAndFault->setObjectName(QStringLiteral("LV4EventAndFault"));
    LV4EventAndFault->setRootIsDecorated(false);
    LV4EventAndFault->setItemsExpandable(false);
    LV4EventAndFault->setUniformRowHeights(true);
    LV4EventAndFault->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV4EventAndFault->setSelectionBehavior(QAbstractItemView::SelectRows);
    QFont font(QStringLiteral("微軟正黑體"));
    font.setPixelSize(16);
    LV4EventAndFault->setFont(font);
    LV4EventAndFault->setHeaderLabels(EventFaultCaptions());
    LV4EventAndFault->header()->setStretchLastSection(false);
    const std::vector<int> widths = EventFaultColumnWidths();
    for (std::size_t i = 0; i < widths.size(); ++i)
        LV4EventAndFault->setColumnWidth(static_cast<int>(i), widths[i]);
    useUniformRows(LV4EventAndFault);
    layout->addWidget(LV4EventAndFault);
    placeOnSheet(tabSheet, this);
}

void EventFaultPage::Clear() {
    LV4EventAndFault->clear();
}

void EventFaultPage::Show(const std::function<void()>& pump) {
    Clear();
    const std::vector<EventFaultRow>& rows = mModels.eventRows();
    // The split is at the first event only: every later row goes into the second batch, event or
    // not. With no event rows the first batch holds them all, the second is empty, and the pump
    // still runs once.
    const auto firstEvent =
        std::find_if(rows.begin(), rows.end(), [](const EventFaultRow& r) { return r.bEvent; });
    AddRows({rows.begin(), firstEvent});
    // Sits between the batches, so an empty list of rows still pumps once.
    if (pump) pump();
    AddRows({firstEvent, rows.end()});
}

void EventFaultPage::AddRows(std::span<const EventFaultRow> rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const EventFaultRow& r : rows)
        items.append(new QTreeWidgetItem(r.texts()));
    // One call per batch; the tree takes ownership of the items.
    LV4EventAndFault->addTopLevelItems(items);
}
