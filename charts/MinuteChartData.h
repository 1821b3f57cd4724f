#pragma once
// The minute speed chart's content: one minute or five minutes of half-second
// samples from the chosen minute on, the axis and title that go with them, the
// driver tags and the read-out at a time.
#include "analysis/SpeedModel.h"
#include "analysis/TDriverInfo.h"
#include "charts/ChartReadOut.h"
#include "charts/SpeedSeries.h"
#include "charts/SpeedTag.h"
#include "charts/TimeAxis.h"

#include <QStringList>
#include <optional>
#include <vector>

// The selection of the speed tree as the chart sees it.
struct MinuteSelection {
    bool hasNode = false;   // a node is selected
    bool hasParent = false; // it is not the root
    QString text;           // its text
    QString parentText;     // its parent's text
};

class MinuteChartData {
  public:
    // The start of the minute that the selection stands for: the node's own
    // text when it is a minute node (19 characters), else its parent's; nothing
    // for the root, no selection, or a text that does not parse.
    static std::optional<DateTimeValue> SelectedStart(const MinuteSelection& selection);
    // A selection that the read-out follows: a minute node or one of its seconds.
    static bool IsMinuteOrSecond(const MinuteSelection& selection);

    // Draws the window [S, S + 5 min) (five minutes) or [S, S + 1 min): every
    // minute of the list starting in it adds its 120 samples.
    static MinuteChartData Draw(const SpeedModel& model, const DateTimeValue& S, bool fiveMinutes,
                                const QString& plate);
    // The samples of every minute of the list with StartDate <= A < StopDate.
    static SpeedSeries DoDrawSpeedTrack(const SpeedModel& model, const DateTimeValue& StartDate,
                                        const DateTimeValue& StopDate);

    const SpeedSeries& series() const { return mSeries; }
    const TimeAxis& axis() const { return mAxis; }
    const QStringList& title() const { return mTitle; }
    int lineWidth() const { return mLineWidth; }

    std::vector<SpeedTag> tags(const std::vector<TDriverInfo>& drivers) const {
        return SpeedTags(mSeries, mAxis.to, drivers);
    }
    // The read-out at time t (the mouse's time): hidden left of the first
    // sample and at or right of the last one.
    ChartReadOut readOut(const DateTimeValue& t, const std::vector<TDriverInfo>& drivers) const;

  private:
    SpeedSeries mSeries;
    TimeAxis mAxis;
    QStringList mTitle;
    int mLineWidth = 1;
};
