#include "analysis/ui/TechPage.h"

#include "analysis/RecordModels.h"
#include "analysis/ui/SheetLayout.h"

#include <QHeaderView>
#include <QLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// While a tree is built, pump is called once every this many nodes.
constexpr int kPumpNodes = 2048;

QTreeWidgetItem* makeItem(const TechDataNode& node, const std::function<void()>& pump, int& made) {
    auto* item = new QTreeWidgetItem(QStringList{node.text});
    if (pump && ++made % kPumpNodes == 0) pump();
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(node.children.size()));
    for (const TechDataNode& c : node.children)
        children.append(makeItem(c, pump, made));
    item->addChildren(children);
    return item;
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
    int made = 0;
    QTreeWidgetItem* root = makeItem(*data.root, pump, made);
    TV4Tech->addTopLevelItem(root);
    if (root->childCount() > 0) TV4Tech->setCurrentItem(root->child(0));
}

void TechPage::AutoExpand(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    if (previous && previous != current && !isAncestor(previous, current)) previous->setExpanded(false);
    for (QTreeWidgetItem* p = current; p; p = p->parent())
        p->setExpanded(true);
}
