#include "analysis/DriverDuration.h"

#include <charconv>

QString ToDayHourMinute(DurationMs duration) {
    // The one second added makes a time a moment short of a whole minute read
    // as that minute.
    const bool negative = duration < 0;
    const DurationMs length = (negative ? -duration : duration) + DateTimeValue::kMsPerSecond;
    const long long hours = length / DateTimeValue::kMsPerHour;
    const long long minutes = (length % DateTimeValue::kMsPerHour) / DateTimeValue::kMsPerMinute;
    // "%s%lldh%.2lld", made without printf: the driver list has four to a row.
    char text[32];
    char* at = text;
    if (negative) *at++ = '-';
    at = std::to_chars(at, at + 20, hours).ptr; // the longest long long
    *at++ = 'h';
    *at++ = static_cast<char>('0' + minutes / 10);
    *at++ = static_cast<char>('0' + minutes % 10);
    return QString::fromLatin1(text, at - text);
}
