#pragma once
// The events and faults tab: one list row per listed fault or event record.
#include <QWidget>
#include <functional>
#include <span>

class QTreeWidget;
class RecordModels;
struct EventFaultRow;

class EventFaultPage : public QWidget {
    Q_OBJECT
  public:
    // Fills the tab sheet it is created in; shows the models' rows.
    EventFaultPage(QWidget* tabSheet, const RecordModels& models);

    void Clear();
    // Lists the faults, then (after a pump) the events.
    void Show(const std::function<void()>& pump = {});

    QTreeWidget* LV4EventAndFault = nullptr;

  private:
    void AddRows(std::span<const EventFaultRow> rows);

    const RecordModels& mModels;
};
