#pragma once
// The driver activity tab: the date query (from, to, the query button) and the
// list of activity changes with their durations, marks and colours.
#include "analysis/DriverActivityListing.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeView;
class DriverListModel;
class DriverRowDelegate;
class RecordModels;

class DriverPage : public QWidget {
    Q_OBJECT
  public:
    // Shows the models' driver activity; places itself into the tab sheet.
    DriverPage(QWidget* tabSheet, const RecordModels& models);

    // Fills the date lists (the last date chosen in both) and lists the
    // chosen range.
    void Show();
    // Appends the rows of the chosen range and the closing row.
    void AnalyseDriverShow();
    // Empties the list and the date lists.
    void Clear();
    // The range chosen in the date lists.
    DriverDateRange ChosenRange() const;

    DriverListModel* ListModel() const { return mList; }
    DriverRowDelegate* RowDelegate() const { return mDelegate; }

    QLabel* L4DriverDate1 = nullptr;
    QComboBox* CB4DriverDate1 = nullptr;
    QLabel* L4DriverDate2 = nullptr;
    QComboBox* CB4DriverDate2 = nullptr;
    QPushButton* B4GDriverlQuery = nullptr;
    QTreeView* LV4Driver = nullptr;

  public slots:
    void B4GDriverlQueryClick();
    // Choosing a date changes nothing until the query button is pressed.
    void CB4DriverDate1Change() {}
    // Selects the row under the pointer, taken 9 pixels inside the list.
    void LV4DriverClick(const QPoint& position);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillDates();

    const RecordModels& mModels;
    DriverListModel* mList = nullptr;
    DriverRowDelegate* mDelegate = nullptr;
};
