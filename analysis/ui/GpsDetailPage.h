#pragma once
// The position detail tab: the range boxes (from day and hour, to day and
// hour), the query and save buttons, and the per-minute text of the range with
// its export to a file.
#include "analysis/GpsDetailQuery.h"

#include <QWidget>

class Clock;
class GpsDetailListModel;
class QComboBox;
class QFileDialog;
class QPushButton;
class QTableView;
class RecordModels;
class StatusPanels;

class GpsDetailPage : public QWidget {
    Q_OBJECT
  public:
    // Fills the tab sheet TS4GPSDetail; queries the models' positions. The
    // clock keeps the window responsive while a long text is saved.
    GpsDetailPage(QWidget* tabSheet, const RecordModels& models, StatusPanels& status, Clock& clock);

    // Empties the text and the day lists; the hour lists keep their choice.
    void Clear();
    // Fills both day lists with the position days, the last one chosen.
    void Show();
    void SetClock(Clock& clock) { mClock = &clock; }

    // The detail text shown in M4GPSDetail.
    const GpsDetailQuery& detail() const;
    // The folder the save dialog starts in: "記錄匯出區" in the program folder (in
    // a shared program folder: in the home folder).
    static QString ExportFolder();

    QComboBox* CB4GPSDetailDate1 = nullptr;
    QComboBox* CB4GPSDetailHour1 = nullptr;
    QComboBox* CB4GPSDetailDate2 = nullptr;
    QComboBox* CB4GPSDetailHour2 = nullptr;
    QPushButton* B4GPSDetailQuery = nullptr;
    QPushButton* B4GPSDetailSave = nullptr;
    // The memo: one line a row, produced when shown.
    QTableView* M4GPSDetail = nullptr;
    QFileDialog* SaveTextFileDialog1 = nullptr;

  public slots:
    void B4GPSDetailQueryClick();
    void B4GPSDetailSaveClick();
    // Empties the text (a day or range box changed).
    void ClearText();

  signals:
    // The user changed a range box.
    void RangeChanged();

  private:
    bool SaveDetail(const QString& fileName);

    const RecordModels& mModels;
    StatusPanels& mStatus;
    Clock* mClock;
    GpsDetailListModel* mDetail = nullptr;
    bool mFilling = false;
    bool mSaving = false;
};
