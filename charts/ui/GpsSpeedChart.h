#pragma once
// The position speed chart TC4GPSSpeed: the average speed of every minute of
// the chosen day's hour records over the day's 24 hours, with a read-out
// under the mouse, the speed limit box, the grid switch and printing. It is
// 1228 pixels wide, to be read in a scroll box.
//
// A page hands it the position model and the day; it reports status texts
// through statusText().
#include "analysis/GpsModel.h"
#include "charts/GpsChartData.h"
#include "charts/ui/SpeedChartWidget.h"

#include <memory>

class GpsSpeedChart : public SpeedChartWidget {
    Q_OBJECT
  public:
    static constexpr int kChartWidth = 1228;

    explicit GpsSpeedChart(QWidget* parent = nullptr);

    void setGpsModel(std::shared_ptr<const GpsModel> model) { mModel = std::move(model); }
    void setPlate(const QString& plate) { mPlate = plate; }
    // 1 once a valid position block is there, else 0.
    int Tag() const { return mModel && mModel->isValid() ? 1 : 0; }

    // Redraws the chart for the day of the date box (its text; empty when the
    // box has no items). Without a day the chart stays cleared.
    void CB4GPSDateChange(const QString& dayText);
    void CB4GPSSpeedLimitChange();
    // The print button on this tab (only with a day in the box).
    bool TB4SpeedPrintClick();

    const GpsChartData& data() const { return mData; }
    const QString& dayText() const { return mDay; }

    QCheckBox* CB4GPSGrid = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* CB4GPSSpeedLimit = nullptr;
    QLabel* L4AltMouseGPS = nullptr;
    // The read-out panel's own caption.
    QLabel* P4GPSTrackCaption = nullptr;

  signals:
    // The grid switch asks for the full redraw of the position tab (the page
    // refreshes its day view and calls CB4GPSDateChange).
    void CB4GPSGridClicked();

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void TC4GPSSpeedMouseMove(int X, int Y);

    std::shared_ptr<const GpsModel> mModel;
    QString mPlate = QStringLiteral("未知車牌");
    QString mDay;
    GpsChartData mData;
};
