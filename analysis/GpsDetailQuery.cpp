#include "analysis/GpsDetailQuery.h"

#include "analysis/Utf8Line.h"
#include "settings/Big5Codec.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

GpsDetailQuery::GpsDetailQuery(std::shared_ptr<const GpsModel> model, const QString& fromKey,
                               const QString& toKey)
    : mModel(std::move(model)) {
    if (!mModel) return;
    // The hours of a day have the keys of its eight digits followed by two
    // hour digits (00 to FF), so the day index leaves out at once every day
    // that lies wholly outside the range; the days come in key order.
    const GpsDayIndex& index = mModel->dayIndex();
    for (int d = 0; d < index.dayCount(); ++d) {
        const QString day = index.dayDigits(d);
        if (day + QLatin1String("FF") < fromKey) continue;
        if (day + QLatin1String("00") > toKey) break;
        for (int i : index.hoursOfDay(d)) {
            const QString key = mModel->hourKey(i);
            if (key >= fromKey && key <= toKey) mHours.push_back(i);
        }
    }
    std::sort(mHours.begin(), mHours.end()); // position-model order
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
// One line as UTF-8 text:
// "yyyy/mm/dd hh:nn:ss (緯,經)=(%10.5f,%10.5f)  高度(公尺)：%3d  平均速度(km/h)：%d".
// The line after its date and time.
void writeFix(Utf8Line& w, const TGPSMinute& gps) {
    w.text(" (緯,經)=(");
    w.fixed(gps.Latitude, 5, 10);
    w.ch(',');
    w.fixed(gps.Longitude, 5, 10);
    w.text(")  高度(公尺)：");
    w.padded(gps.Altitude, 3);
    w.text("  平均速度(km/h)：");
    w.padded(gps.Speed);
}

void writeLine(Utf8Line& w, const DateTimeValue& time, const TGPSMinute& gps) {
    w.dateTime(time);
    writeFix(w, gps);
}

void appendLine(QByteArray& out, const DateTimeValue& time, const TGPSMinute& gps) {
    Utf8Line w;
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
    ForEachLineUtf8(take, 0, hourCount());
}

void GpsDetailQuery::ForEachLineUtf8(const std::function<void(std::string_view)>& take, int fromHour,
                                     int toHour) const {
    for (int h = std::max(fromHour, 0); h < std::min(toHour, hourCount()); ++h) {
        const int hour = mHours[static_cast<std::size_t>(h)];
        // The base time is on a whole hour, so the hour's lines differ only in
        // the minute of their "yyyy/mm/dd hh:nn:ss": the text is made once.
        Utf8Line stamp;
        stamp.dateTime(BaseTime(mModel->hourKey(hour)));
        char time[32];
        const std::size_t length = std::min(stamp.view().size(), sizeof time);
        std::memcpy(time, stamp.view().data(), length);
        const std::size_t minute = length - 5; // "nn:ss" ends the text
        for (int m = 0; m < GpsLayout::kMinutesPerHour; ++m) {
            time[minute] = static_cast<char>('0' + m / 10);
            time[minute + 1] = static_cast<char>('0' + m % 10);
            Utf8Line w;
            w.text(std::string_view(time, length));
            writeFix(w, mModel->minute(hour, m));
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
