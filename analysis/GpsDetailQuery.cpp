#include "analysis/GpsDetailQuery.h"

#include "settings/Big5Codec.h"

#include <QIODevice>
#include <algorithm>
#include <charconv>
#include <cstdio>

GpsDetailQuery::GpsDetailQuery(std::shared_ptr<const GpsModel> model, const QString& fromKey,
                               const QString& toKey)
    : mModel(std::move(model)) {
    if (!mModel) return;
    for (int i = 0; i < mModel->hourCount(); ++i) {
        const QString key = mModel->hourKey(i);
        if (key >= fromKey && key <= toKey) mHours.push_back(i);
    }
}

QString GpsDetailQuery::RangeKey(QStringView dayText, QStringView hourText) {
    QString key = dayText.toString();
    key.remove(QLatin1Char('/'));
    return key + hourText.toString();
}

DateTimeValue GpsDetailQuery::BaseTime(QStringView hourKey) {
    if (hourKey.size() < 10) return {};
    int parts[5] = {0, 0, 0, 0, 0}; // year, month, day, hour, and a spare
    static constexpr int kStart[4] = {0, 4, 6, 8};
    static constexpr int kLength[4] = {4, 2, 2, 2};
    for (int f = 0; f < 4; ++f) {
        for (int c = kStart[f]; c < kStart[f] + kLength[f]; ++c) {
            const char16_t u = hourKey[c].unicode();
            if (u < u'0' || u > u'9') return {};
            parts[f] = parts[f] * 10 + (u - u'0');
        }
    }
    return DateTimeValue::fromParts(parts[0], parts[1], parts[2], parts[3], 0, 0).value_or(DateTimeValue());
}

namespace {
// Writes one line into a fixed buffer; every piece is far shorter than it.
class LineWriter {
  public:
    void text(const char* s) {
        while (*s)
            *mAt++ = *s++;
    }
    void ch(char c) { *mAt++ = c; }
    // Like "%.Wd" for the non-negative values of a date and time.
    void digits(int value, int width) {
        char d[12];
        int n = 0;
        unsigned v = static_cast<unsigned>(value < 0 ? 0 : value);
        do {
            d[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        for (int i = n; i < width; ++i)
            *mAt++ = '0';
        while (n > 0)
            *mAt++ = d[--n];
    }
    // Like "%Wd": right-aligned in W places.
    void padded(int value, int width) {
        char d[16];
        const auto end = std::to_chars(d, d + sizeof d, value).ptr;
        for (int i = static_cast<int>(end - d); i < width; ++i)
            *mAt++ = ' ';
        for (const char* p = d; p < end; ++p)
            *mAt++ = *p;
    }
    // Like "%10.5f": correctly rounded, right-aligned in ten places.
    void fixed(double value) {
        char d[48];
        auto r = std::to_chars(d, d + sizeof d, value, std::chars_format::fixed, 5);
        if (r.ec != std::errc()) {
            const int n = std::snprintf(d, sizeof d, "%10.5f", value);
            r.ptr = d + std::clamp(n, 0, static_cast<int>(sizeof d) - 1);
        }
        for (int i = static_cast<int>(r.ptr - d); i < 10; ++i)
            *mAt++ = ' ';
        for (const char* p = d; p < r.ptr; ++p)
            *mAt++ = *p;
    }
    std::string_view view() const { return {mBuffer, static_cast<std::size_t>(mAt - mBuffer)}; }

  private:
    char mBuffer[256];
    char* mAt = mBuffer;
};

// One line as UTF-8 text:
// "yyyy/mm/dd hh:nn:ss (緯,經)=(%10.5f,%10.5f)  高度(公尺)：%3d  平均速度(km/h)：%d".
void writeLine(LineWriter& w, const DateTimeValue& time, const TGPSMinute& gps) {
    const std::int64_t day = time.dayNumber();
    int y = 0, mo = 0, d = 0;
    DateTimeValue::civilFromDays(day, y, mo, d);
    const std::int64_t ms = time.milliseconds() - day * DateTimeValue::kMsPerDay;
    w.digits(y, 4);
    w.ch('/');
    w.digits(mo, 2);
    w.ch('/');
    w.digits(d, 2);
    w.ch(' ');
    w.digits(static_cast<int>(ms / DateTimeValue::kMsPerHour), 2);
    w.ch(':');
    w.digits(static_cast<int>(ms / DateTimeValue::kMsPerMinute % 60), 2);
    w.ch(':');
    w.digits(static_cast<int>(ms / DateTimeValue::kMsPerSecond % 60), 2);
    w.text(" (緯,經)=(");
    w.fixed(gps.Latitude);
    w.ch(',');
    w.fixed(gps.Longitude);
    w.text(")  高度(公尺)：");
    w.padded(gps.Altitude, 3);
    w.text("  平均速度(km/h)：");
    w.padded(gps.Speed, 0);
}

void appendLine(QByteArray& out, const DateTimeValue& time, const TGPSMinute& gps) {
    LineWriter w;
    writeLine(w, time, gps);
    const std::string_view line = w.view();
    out.append(line.data(), static_cast<qsizetype>(line.size()));
}
} // namespace

QString GpsDetailQuery::FormatLine(const DateTimeValue& time, const TGPSMinute& gps) {
    QByteArray utf8;
    appendLine(utf8, time, gps);
    return QString::fromUtf8(utf8);
}

QString GpsDetailQuery::line(qsizetype i) const {
    if (i < 0 || i >= lineCount()) return {};
    const int hour = mHours[static_cast<std::size_t>(i / GpsLayout::kMinutesPerHour)];
    const int m = static_cast<int>(i % GpsLayout::kMinutesPerHour);
    const DateTimeValue time = BaseTime(mModel->hourKey(hour)) + m * DateTimeValue::kMsPerMinute;
    return FormatLine(time, mModel->minute(hour, m));
}

QStringList GpsDetailQuery::lines() const {
    QStringList out;
    out.reserve(lineCount());
    for (qsizetype i = 0; i < lineCount(); ++i)
        out.append(line(i));
    return out;
}

void GpsDetailQuery::ForEachLineUtf8(const std::function<void(std::string_view)>& take) const {
    for (int h = 0; h < hourCount(); ++h) {
        const int hour = mHours[static_cast<std::size_t>(h)];
        const DateTimeValue base = BaseTime(mModel->hourKey(hour));
        for (int m = 0; m < GpsLayout::kMinutesPerHour; ++m) {
            LineWriter w;
            writeLine(w, base + m * DateTimeValue::kMsPerMinute, mModel->minute(hour, m));
            take(w.view());
        }
    }
}

bool GpsDetailQuery::WriteText(QIODevice& out, const std::function<bool(qsizetype)>& progress) const {
    // The code page is stateless, so a chunk of lines encodes as its lines do one by one.
    static constexpr int kChunkHours = 40;
    QByteArray chunk;
    for (int from = 0; from < hourCount(); from += kChunkHours) {
        if (progress && !progress(qsizetype(from) * GpsLayout::kMinutesPerHour)) return false;
        chunk.clear();
        for (int h = from; h < std::min(hourCount(), from + kChunkHours); ++h) {
            const int hour = mHours[static_cast<std::size_t>(h)];
            const DateTimeValue base = BaseTime(mModel->hourKey(hour));
            for (int m = 0; m < GpsLayout::kMinutesPerHour; ++m) {
                appendLine(chunk, base + m * DateTimeValue::kMsPerMinute, mModel->minute(hour, m));
                chunk.append("\r\n", 2);
            }
        }
        const QByteArray bytes = Big5Codec::fromUnicode(QString::fromUtf8(chunk));
        if (out.write(bytes) != bytes.size()) return false;
    }
    if (progress) progress(lineCount());
    return true;
}
