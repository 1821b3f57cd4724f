#include "charts/ChartTime.h"

namespace {
// Digits at text[at .. at + n - 1] as a number, or -1 when any is not a digit.
int digits(QStringView text, int at, int n) {
    int v = 0;
    for (int i = at; i < at + n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

bool separator(QStringView text, int at, char16_t c) {
    return text[at].unicode() == c;
}
} // namespace

namespace ChartTime {

std::optional<DateTimeValue> ParseDate(QStringView text) {
    if (text.size() != 10 || !separator(text, 4, u'/') || !separator(text, 7, u'/')) return std::nullopt;
    const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (y < 0 || m < 0 || d < 0) return std::nullopt;
    return DateTimeValue::fromParts(y, m, d, 0, 0, 0);
}

std::optional<DateTimeValue> ParseDateTime(QStringView text) {
    if (text.size() != 19 || !separator(text, 10, u' ') || !separator(text, 13, u':') ||
        !separator(text, 16, u':'))
        return std::nullopt;
    const auto day = ParseDate(text.left(10));
    if (!day) return std::nullopt;
    const int h = digits(text, 11, 2), n = digits(text, 14, 2), s = digits(text, 17, 2);
    if (h < 0 || n < 0 || s < 0) return std::nullopt;
    return DateTimeValue::fromParts(day->year(), day->month(), day->day(), h, n, s);
}

DateTimeValue WholeSecond(const DateTimeValue& value) {
    return value - value.millisecond();
}

QString Format(const DateTimeValue& value, QStringView pattern) {
    QString out;
    bool afterHour = false;
    for (int i = 0; i < pattern.size();) {
        const QStringView rest = pattern.mid(i);
        if (rest.startsWith(u"yyyy")) {
            out += QString::asprintf("%.4d", value.year());
            i += 4;
        } else if (rest.startsWith(u"mm")) {
            out += QString::asprintf("%.2d", afterHour ? value.minute() : value.month());
            i += 2;
        } else if (rest.startsWith(u"dd")) {
            out += QString::asprintf("%.2d", value.day());
            i += 2;
        } else if (rest.startsWith(u"hh")) {
            out += QString::asprintf("%.2d", value.hour());
            afterHour = true;
            i += 2;
        } else if (rest.startsWith(u"nn")) {
            out += QString::asprintf("%.2d", value.minute());
            i += 2;
        } else if (rest.startsWith(u"ss")) {
            out += QString::asprintf("%.2d", value.second());
            i += 2;
        } else {
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

} // namespace ChartTime
