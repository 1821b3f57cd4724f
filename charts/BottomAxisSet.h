#pragma once
// The label step and pattern of the whole-day chart's time axis for a span.
#include "settings/DateTimeValue.h"

#include <QString>
#include <cstdint>

struct AxisLabels {
    std::int64_t stepMs = 0;
    QString format;
};

// a = (StopDate - StartDate) / k: up to 5 min a label every minute, up to
// 30 min every 30 minutes, up to 1 h every hour, up to 12 h every 12 hours, all
// as "mm/dd hh:nn"; above that one a day as "mm/dd". k is 24 while the
// whole-day tab shows a chosen date, 60 otherwise.
AxisLabels BottomAxisSet(const DateTimeValue& StartDate, const DateTimeValue& StopDate, int k);
