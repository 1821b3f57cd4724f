/*
 * Turns slices of a record block into numbers, hex digit text, trimmed 8-bit text and date-times.
 * Every reader takes its bytes from window, so a bad length or a range outside the block gives an
 * empty span, and the empty result follows from looping over nothing. The date readers chain
 * together: BCD bytes become hex digit text through ToStringBCD. parseDigits then checks 14
 * decimal digits and passes the parts to DateTimeValue::fromParts, and BCDToDateTime falls back to
 * a default date-time.
 */
#include "analysis/ValueHelpers.h"


namespace {
// The bytes the helper may read; empty when none or out of range.
Bytes window(Bytes bytes, int nLength, long long nOffset) {
    // The length test comes first because InRange accepts a length of 0 or less, and such a length
    // cast to size_t would give subspan an enormous count.
    if (nLength <= 0 || !InRange(bytes, nLength, nOffset)) return {};
    return bytes.subspan(static_cast<std::size_t>(nOffset), static_cast<std::size_t>(nLength));
}

int digit(QChar c) {
    // Only ASCII '0' to '9' count; every other character, other scripts' digits included, gives
    // -1.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : -1;
}

// Reads count characters from index from as one decimal number, for example "2024" at 0 with count
// 4 gives 2024; the caller keeps from + count inside the string, and out holds a partial value
// when false is returned.
bool number(const QString& s, int from, int count, int& out) {
    out = 0;
    for (int i = from; i < from + count; ++i) {
        const int d = digit(s[i]);
        if (d < 0) return false;
        out = out * 10 + d;
    }
    return true;
}
} // namespace

// Big-endian: bytes 01 02 give 0x0102 = 258; past four bytes the earliest ones shift out, and
// 0xFFFFFFFF reads as -1.
std::int32_t ToLong(Bytes bytes, int nLength, long long nOffset) {
    std::uint32_t v = 0;
    for (std::uint8_t b : window(bytes, nLength, nOffset))
        v = (v << 8) | b;
    return static_cast<std::int32_t>(v);
}

// Little-endian, unlike ToLong: bytes 01 00 00 00 give 1.
std::int32_t ToUnixTime(Bytes bytes, long long nOffset) {
    const Bytes w = window(bytes, 4, nOffset);
    if (w.empty()) return 0;
    const std::uint32_t v = std::uint32_t(w[0]) | (std::uint32_t(w[1]) << 8) | (std::uint32_t(w[2]) << 16) |
                            (std::uint32_t(w[3]) << 24);
    return static_cast<std::int32_t>(v);
}

// Every nibble becomes one hex digit whether or not it is a decimal digit, so 20 24 gives "2024"
// and 1A gives "1A"; ToStringHEX is therefore the same conversion.
QString ToStringBCD(Bytes bytes, int nLength, long long nOffset) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const Bytes w = window(bytes, nLength, nOffset);
    QString s;
    s.reserve(static_cast<qsizetype>(w.size() * 2));
    for (std::uint8_t b : w) {
        s += QLatin1Char(kHex[b >> 4]);
        s += QLatin1Char(kHex[b & 0x0F]);
    }
    return s;
}

QString ToStringHEX(Bytes bytes, int nLength, long long nOffset) {
    return ToStringBCD(bytes, nLength, nOffset);
}

// Bytes of 20H or less cover space and the control bytes; a window of only such bytes gives an
// empty array, and bytes above 7FH are kept as they are.
QByteArray ToString(Bytes bytes, int nLength, long long nOffset) {
    const Bytes w = window(bytes, nLength, nOffset);
    std::size_t begin = 0, end = w.size();
    while (begin < end && w[begin] <= 0x20)
        ++begin;
    while (end > begin && w[end - 1] <= 0x20)
        --end;
    return QByteArray(reinterpret_cast<const char*>(w.data()) + begin, static_cast<qsizetype>(end - begin));
}

namespace {
std::optional<DateTimeValue> parseDigits(const QString& szBCDDate) {
    // Exactly 14 characters keep every number() read inside the string; a hex letter from a nibble
    // above 9 fails the digit test.
    if (szBCDDate.size() != 14) return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!number(szBCDDate, 0, 4, y) || !number(szBCDDate, 4, 2, mo) || !number(szBCDDate, 6, 2, d) ||
        !number(szBCDDate, 8, 2, h) || !number(szBCDDate, 10, 2, mi) || !number(szBCDDate, 12, 2, s))
        return std::nullopt;
    return DateTimeValue::fromParts(y, mo, d, h, mi, s);
}
} // namespace

DateTimeValue BCDToDateTime(const QString& szBCDDate) {
    return parseDigits(szBCDDate).value_or(DateTimeValue());
}

QString BCDToDateTimeString(const QString& szBCDDate) {
    // Only the length is checked: the characters are regrouped as they stand, letters and all.
    if (szBCDDate.size() != 14) return QStringLiteral("1970/01/01 00:00:00");
    const QString& s = szBCDDate;
    return s.mid(0, 4) + QLatin1Char('/') + s.mid(4, 2) + QLatin1Char('/') + s.mid(6, 2) + QLatin1Char(' ') +
           s.mid(8, 2) + QLatin1Char(':') + s.mid(10, 2) + QLatin1Char(':') + s.mid(12, 2);
}

QString FormatDateTime(const DateTimeValue& value) {
    return value.toString();
}

QString ToStringBCDDateTime(Bytes bytes, int nLength, long long nOffset) {
    // A length other than 7 gives text that is not 14 characters, so the result is the default
    // date-time formatted.
    return FormatDateTime(BCDToDateTime(ToStringBCD(bytes, nLength, nOffset)));
}

QString BCDTimeText(Bytes bytes, long long nOffset) {
    const Bytes w = window(bytes, 7, nOffset);
    if (w.empty()) return {};
    // Each byte prints as two uppercase hex digits, so BCD bytes 20 24 01 31 08 30 00 read
    // "2024/01/31 08:30:00" with no check that they are decimal.
    return QString::asprintf("%.2X%.2X/%.2X/%.2X %.2X:%.2X:%.2X", w[0], w[1], w[2], w[3], w[4], w[5], w[6]);
}

bool BCDTimeValue(Bytes bytes, long long nOffset, DateTimeValue& out) {
    const auto v = parseDigits(ToStringBCD(bytes, 7, nOffset));
    // out is left unchanged when the bytes are not a valid date and time.
    if (!v) return false;
    out = *v;
    return true;
}
