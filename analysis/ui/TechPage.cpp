#include "analysis/ui/TechPage.h"

#include "analysis/RecordModels.h"
#include "analysis/ui/SheetLayout.h"

#include <QHeaderView>
#include <QLayout>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// While a tree is built, pump is called once every this many nodes.
constexpr int kPumpNodes = 2048;

// Adds the nodes under `node` to `item`, a few thousand at a time with a pump
// in between, so that even 65,535 calibrations go in without a long pause.
void addChildren(QTreeWidgetItem* item, const TechDataNode& node, const std::function<void()>& pump) {
    const std::size_t n = node.children.size();
    for (std::size_t from = 0; from < n; from += kPumpNodes) {
        QList<QTreeWidgetItem*> chunk;
        const std::size_t to = std::min(n, from + kPumpNodes);
        chunk.reserve(static_cast<qsizetype>(to - from));
        for (std::size_t i = from; i < to; ++i)
            chunk.append(new QTreeWidgetItem(QStringList{node.children[i].text}));
        item->addChildren(chunk);
        for (std::size_t i = from; i < to; ++i)
            addChildren(item->child(static_cast<int>(i)), node.children[i], pump);
        if (pump && to - from == static_cast<std::size_t>(kPumpNodes)) pump();
    }
}

bool isAncestor(const QTreeWidgetItem* ancestor, const QTreeWidgetItem* item) {
    for (const QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

} // namespace

TechPage::TechPage(QWidget* tabSheet, const RecordModels& models) : QWidget(tabSheet), mModels(models) {
    setObjectName(QStringLiteral("TechPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TV4Tech = new QTreeWidget(this);
    TV4Tech->setObjectName(QStringLiteral("TV4Tech"));
    TV4Tech->setColumnCount(1);
    TV4Tech->setHeaderHidden(true);
    TV4Tech->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TV4Tech->setUniformRowHeights(true);
    layout->addWidget(TV4Tech);
    placeOnSheet(tabSheet, this);
    connect(TV4Tech, &QTreeWidget::currentItemChanged, this, &TechPage::AutoExpand);
}

void TechPage::Clear() {
    TV4Tech->clear();
}

void TechPage::Show(const std::function<void()>& pump) {
    TV4Tech->clear();
    const TechData& data = mModels.tech();
    if (!data.root) return;
    auto* root = new QTreeWidgetItem(QStringList{data.root->text});
    TV4Tech->addTopLevelItem(root);
    addChildren(root, *data.root, pump);
    if (root->childCount() > 0) TV4Tech->setCurrentItem(root->child(0));
}

void TechPage::AutoExpand(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    if (previous && previous != current && !isAncestor(previous, current)) previous->setExpanded(false);
    for (QTreeWidgetItem* p = current; p; p = p->parent())
        p->setExpanded(true);
}
