#include "charts/BottomAxisSet.h"

AxisLabels BottomAxisSet(const DateTimeValue& StartDate, const DateTimeValue& StopDate, int k) {
    // a <= limit is compared as span <= k * limit, exact in milliseconds.
    const std::int64_t span = StopDate - StartDate;
    const auto upTo = [&](std::int64_t limitMs) { return span <= static_cast<std::int64_t>(k) * limitMs; };
    const QString dayAndTime = QStringLiteral("mm/dd hh:nn");
    if (upTo(5 * DateTimeValue::kMsPerMinute)) return {DateTimeValue::kMsPerMinute, dayAndTime};
    if (upTo(30 * DateTimeValue::kMsPerMinute)) return {30 * DateTimeValue::kMsPerMinute, dayAndTime};
    if (upTo(DateTimeValue::kMsPerHour)) return {DateTimeValue::kMsPerHour, dayAndTime};
    if (upTo(12 * DateTimeValue::kMsPerHour)) return {12 * DateTimeValue::kMsPerHour, dayAndTime};
    return {DateTimeValue::kMsPerDay, QStringLiteral("mm/dd")};
}
