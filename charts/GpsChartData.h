#pragma once
// The position speed chart's content: the average speed of every minute of
// one day's hour records over the day's 24 hours, with its axis, title and the
// read-out at a time.
#include "analysis/GpsModel.h"
#include "charts/ChartReadOut.h"
#include "charts/SpeedSeries.h"
#include "charts/TimeAxis.h"

#include <QStringList>

class GpsChartData {
  public:
    GpsChartData() = default;

    // Draws the day of the date box ("yyyy/mm/dd"). A text that is not a
    // date (an empty box: no position data) draws nothing: the series, title
    // and axis stay empty and isDrawn() is false.
    static GpsChartData CB4GPSDateChange(const GpsModel& model, const QString& dayText, const QString& plate);
    // Every hour record whose start begins with the day's "yyyymmdd" adds its 60
    // minutes, minute j at the hour's start + (j + 1) min.
    static SpeedSeries DoDrawGPSSpeedTrack(const GpsModel& model, const DateTimeValue& StartDate);

    bool isDrawn() const { return mDrawn; }
    const SpeedSeries& series() const { return mSeries; }
    const TimeAxis& axis() const { return mAxis; }
    const QStringList& title() const { return mTitle; }

    // The read-out at time t: hidden left of the first point and at or right
    // of the last one.
    ChartReadOut readOut(const DateTimeValue& t) const;

  private:
    bool mDrawn = false;
    SpeedSeries mSeries;
    TimeAxis mAxis;
    QStringList mTitle;
};
