#pragma once
// The time (bottom) axis of a speed chart: its range, the step between two
// labels, the label pattern (ChartTime::Format) and the axis title.
#include "settings/DateTimeValue.h"

#include <QString>
#include <cstdint>

struct TimeAxis {
    DateTimeValue from;
    DateTimeValue to;
    std::int64_t stepMs = 0;
    QString format;
    QString title;
};
