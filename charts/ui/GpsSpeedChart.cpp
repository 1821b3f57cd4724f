#include "charts/ui/GpsSpeedChart.h"

#include "charts/ChartTime.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

namespace {
constexpr int kPanelWidth = 125;
constexpr int kPanelHeight = 25;
} // namespace

GpsSpeedChart::GpsSpeedChart(QWidget* parent)
    : SpeedChartWidget(parent, QStringLiteral("TC4GPSSpeed"), QStringLiteral("LS4GPSSpeed"),
                       QApplication::palette().color(QPalette::Base)) {
    setFixedWidth(kChartWidth);
    yAxis->setLabel(QStringLiteral("平均速度 (KM/H)"));
    xAxis->setLabel(QStringLiteral("時間區間 (hh:mm)"));
    CB4GPSGrid = addCheckBox("CB4GPSGrid", QStringLiteral("隱藏格線"), 12, 18, false);
    Label3 = addLabel("Label3", QStringLiteral("速度座標上限值 "), 107, 16);
    CB4GPSSpeedLimit = addLimitBox("CB4GPSSpeedLimit", 229, 13);
    L4AltMouseGPS = addHint("L4AltMouseGPS", QStringLiteral("Alt + (左移)(右移) 可移動滑鼠"));
    L4AltMouseGPS->hide();
    addTracking("S4GPSTrack", "P4GPSTrack", QSize(kPanelWidth, kPanelHeight));
    P4GPSTrackCaption = new QLabel(trackPanel());
    P4GPSTrackCaption->setObjectName(QStringLiteral("P4GPSTrackCaption"));
    P4GPSTrackCaption->setAlignment(Qt::AlignCenter);
    P4GPSTrackCaption->setGeometry(1, 1, kPanelWidth - 2, kPanelHeight - 2);

    connect(CB4GPSGrid, &QCheckBox::clicked, this, [this] {
        if (isSignalConnected(QMetaMethod::fromSignal(&GpsSpeedChart::CB4GPSGridClicked)))
            emit CB4GPSGridClicked();
        else
            CB4GPSDateChange(mDay);
    });
    connect(CB4GPSSpeedLimit, &QComboBox::currentIndexChanged, this, &GpsSpeedChart::CB4GPSSpeedLimitChange);
}

void GpsSpeedChart::CB4GPSDateChange(const QString& dayText) {
    mDay = dayText;
    emit statusText(1, QString());
    hideTracking();
    clearSeries();
    setTitleLines({});
    setSpeedMaximum(SpeedAxisMaximum(CB4GPSSpeedLimit->currentText()));
    static const GpsModel kEmpty;
    mData = GpsChartData::CB4GPSDateChange(mModel ? *mModel : kEmpty, dayText, mPlate);
    if (!mData.isDrawn()) {
        // No day (no position data): nothing to draw, nothing to report.
        replot();
        return;
    }
    setTitleLines(mData.title());
    setLineWidth(1);
    setTimeAxis(mData.axis());
    setGridVisible(!CB4GPSGrid->isChecked());
    setSeries(mData.series());
    replot();
    if (isVisible())
        if (QWidget* page = parentWidget()) page->setFocus();
}

void GpsSpeedChart::CB4GPSSpeedLimitChange() {
    setSpeedMaximum(SpeedAxisMaximum(CB4GPSSpeedLimit->currentText()));
    replot();
    if (!mDay.isEmpty() && isVisible())
        if (QWidget* page = parentWidget()) page->setFocus();
}

void GpsSpeedChart::mouseMoveEvent(QMouseEvent* event) {
    SpeedChartWidget::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    TC4GPSSpeedMouseMove(p.x(), p.y());
}

void GpsSpeedChart::TC4GPSSpeedMouseMove(int X, int Y) {
    if (Tag() != 1 || !ChartTime::ParseDate(mDay)) return;
    const ChartReadOut r = mData.readOut(timeAt(X));
    if (!r.visible) {
        hideTracking();
        return;
    }
    placeTracking(X, Y);
    emit statusText(1, r.status);
    P4GPSTrackCaption->setText(r.line);
}

bool GpsSpeedChart::TB4SpeedPrintClick() {
    if (mDay.isEmpty()) return false;
    return PrintChart(QStringLiteral("確定列印畫面顯示的 GPS 行車速度圖 ?"));
}
