#pragma once
// The system control tab: one list row per entry of the control log.
#include <QWidget>
#include <functional>

class QTreeWidget;
class RecordModels;

class ControlPage : public QWidget {
    Q_OBJECT
  public:
    // Fills the tab sheet it is created in; shows the models' control log.
    ControlPage(QWidget* tabSheet, const RecordModels& models);

    void Clear();
    // Empties the list and adds one row per entry, in order. pump is called
    // while a long log is listed.
    void LV4ControlShow(const std::function<void()>& pump = {});

    QTreeWidget* LV4Control = nullptr;

  private:
    const RecordModels& mModels;
};
