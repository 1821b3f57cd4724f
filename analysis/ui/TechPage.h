#pragma once
// The technical data tab: the tree of the unit's data and change logs.
#include <QWidget>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class RecordModels;

class TechPage : public QWidget {
    Q_OBJECT
  public:
    // Fills the tab sheet it is created in; shows the models' technical data.
    TechPage(QWidget* tabSheet, const RecordModels& models);

    void Clear();
    // Shows the decoded tree (nothing when it has none) and selects the
    // maker's name node. pump is called while a long tree is built.
    void Show(const std::function<void()>& pump = {});

    QTreeWidget* TV4Tech = nullptr;

  private:
    // Automatic expansion: the node becoming current opens (with its
    // ancestors), the one losing the selection closes unless it holds the new one.
    void AutoExpand(QTreeWidgetItem* current, QTreeWidgetItem* previous);

    const RecordModels& mModels;
};
