#pragma once
// The driver tags of the minute speed chart: one callout at every driver
// activity change that falls into the drawn window.
#include "analysis/TDriverInfo.h"
#include "charts/SpeedSeries.h"

#include <QString>
#include <vector>

struct SpeedTag {
    DateTimeValue at;      // time of the change
    QString caption;       // "<driver>：<status>", trimmed
    DateTimeValue anchorX; // the point the pointer's tip sits on
    int anchorY = 0;
};

// "<driver or 無>：" followed by "[關機]" (bit 6), "[有開機]" (bit 7) and the
// state text of the code ("[休息中]" only while bit 6 is clear).
QString SpeedTagCaption(const TDriverInfo& info);

// The tags of the changes with first point <= time < axisMax, in array order.
// Each is anchored at the sample before it (x(i) <= time < x(i + 1)), or on the
// time axis at its own time when there is none. No tags for a series of fewer
// than 120 points.
std::vector<SpeedTag> SpeedTags(const SpeedSeries& series, const DateTimeValue& axisMax,
                                const std::vector<TDriverInfo>& drivers);
