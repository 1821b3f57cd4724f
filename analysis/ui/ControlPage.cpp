/*
 * Builds the control log tab as a read-only, single-level list whose captions and column widths
 * come from the control log decoder. LV4ControlShow rebuilds it from the models' control log in
 * batches of kRowsAtOnce rows. After each batch it calls the optional pump, so the caller can keep
 * the window responsive while a long log is listed.
 */
#include "analysis/ui/ControlPage.h"

#include "analysis/ControlLogDecoder.h"
#include "analysis/RecordModels.h"
#include "analysis/ui/SheetLayout.h"
#include "analysis/ui/UniformRowDelegate.h"

#include <QHeaderView>
#include <QLayout>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The list is filled in pieces of this many rows, with a pump between them.
constexpr std::size_t kRowsAtOnce = 1024;
} // namespace

ControlPage::ControlPage(QWidget* tabSheet, const RecordModels& models) : QWidget(tabSheet), mModels(models) {
    setObjectName(QStringLiteral("ControlPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LV4Control = new QTreeWidget(this);
    LV4Control->setObjectName(QStringLiteral("LV4Control"));
    LV4Control->setRootIsDecorated(false);
    LV4Control->setItemsExpandable(false);
    LV4Control->setUniformRowHeights(true);
    LV4Control->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV4Control->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Setting the labels also sets the column count, so the widths below apply to columns that
    // exist.
    LV4Control->setHeaderLabels(ControlLogCaptions());
    LV4Control->header()->setStretchLastSection(false);
    const std::vector<int> widths = ControlLogColumnWidths();
    for (std::size_t i = 0; i < widths.size(); ++i)
        LV4Control->setColumnWidth(static_cast<int>(i), widths[i]);
    useUniformRows(LV4Control);
    layout->addWidget(LV4Control);
    placeOnSheet(tabSheet, this);
}

void ControlPage::Clear() {
    LV4Control->clear();
}

void ControlPage::LV4ControlShow(const std::function<void()>& pump) {
    LV4Control->clear();
    const std::vector<TControlInfo>& entries = mModels.mControlInfo();
    // Example: 2,500 entries give batches 0–1023, 1024–2047 and 2048–2499, with a pump after each,
    // the last included; an empty log adds nothing and never pumps.
    for (std::size_t from = 0; from < entries.size(); from += kRowsAtOnce) {
        const std::size_t to = std::min(entries.size(), from + kRowsAtOnce);
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(to - from));
        for (std::size_t i = from; i < to; ++i)
            items.append(new QTreeWidgetItem(ControlLogTexts(i, entries[i])));
        // One call per batch instead of one per row; the tree takes ownership of the items.
        LV4Control->addTopLevelItems(items);
        if (pump) pump();
    }
}
