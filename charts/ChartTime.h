#pragma once
// Time texts of the speed charts: parsing the record's "yyyy/mm/dd hh:nn:ss"
// and "yyyy/mm/dd" texts into exact date-time values, and formatting values
// with the chart patterns (yyyy year, mm month or, after hh, minutes, dd day,
// hh hour, nn minutes, ss seconds; any other character stands as it is).
#include "settings/DateTimeValue.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace ChartTime {
// "yyyy/mm/dd hh:nn:ss" (exactly 19 characters) as a real date and time.
std::optional<DateTimeValue> ParseDateTime(QStringView text);
// "yyyy/mm/dd" (exactly 10 characters) at 00:00:00.
std::optional<DateTimeValue> ParseDate(QStringView text);
// The value written with the pattern; seconds are truncated, never rounded.
QString Format(const DateTimeValue& value, QStringView pattern);
// The value cut down to its whole second.
DateTimeValue WholeSecond(const DateTimeValue& value);
} // namespace ChartTime
