#include "maps/MapDay.h"

#include "analysis/GpsModel.h"
#include "analysis/Utf8Line.h"
#include "analysis/ValueHelpers.h"

#include <algorithm>

namespace {
constexpr int kMinutes = GpsLayout::kMinutesPerHour;
constexpr int kRedUpTo = 40;
constexpr int kOrangeUpTo = 80;
constexpr int kDayKeyDigits = 8;

const TGPSMinute& at(const TGPSHour& hour, int m) {
    return hour.GPS[static_cast<std::size_t>(m)];
}
MapPoint pointOf(const TGPSMinute& fix) {
    return MapPoint{fix.Latitude, fix.Longitude};
}
} // namespace

MapDay::MapDay(const GpsModel& model, QStringView dayKey)
    : MapDay(model, model.dayIndex().hoursOf(dayKey.left(kDayKeyDigits))) {}

MapDay::MapDay(const GpsModel& model, std::span<const int> hourIndexes) {
    mHours.reserve(hourIndexes.size());
    for (int i : hourIndexes)
        mHours.push_back(model.hour(i));
    takeStarts();
}

MapDay::MapDay(std::vector<TGPSHour> hours) : mHours(std::move(hours)) {
    takeStarts();
}

void MapDay::takeStarts() {
    mStarts.reserve(mHours.size());
    for (const TGPSHour& hour : mHours)
        mStarts.push_back(BCDToDateTime(hour.szStartDate));
}

QHash<QString, std::vector<int>> MapDay::HourIndexesByDay(const GpsModel& model) {
    QHash<QString, std::vector<int>> out;
    const GpsDayIndex& index = model.dayIndex();
    for (int d = 0; d < index.dayCount(); ++d) {
        const std::span<const int> hours = index.hoursOfDay(d);
        out.insert(index.dayDigits(d), std::vector<int>(hours.begin(), hours.end()));
    }
    return out;
}

MapPoint MapDay::centre() const {
    for (const TGPSHour& hour : mHours)
        for (const TGPSMinute& fix : hour.GPS)
            if (fix.Latitude != 0.0 && fix.Longitude != 0.0) return pointOf(fix);
    return MapPoint{};
}

std::vector<MapMarker> MapDay::markers(int interval) const {
    std::vector<MapMarker> out;
    forEachFix([&](int h, int j, const TGPSMinute& fix) {
        out.push_back(MapMarker{MarkerLabel(mHours[static_cast<std::size_t>(h)].szStartDate, j), pointOf(fix),
                                h, j, MarkerVisible(j, interval)});
    });
    return out;
}

std::vector<MapSegment> MapDay::segments() const {
    std::vector<MapSegment> out;
    forEachSegment([&out](int, int, const TGPSMinute& a, const TGPSMinute& b) {
        out.push_back(MapSegment{pointOf(a), pointOf(b), a.Speed, SpeedColour(a.Speed)});
    });
    return out;
}

std::vector<MapPoint> MapDay::polyline() const {
    std::vector<MapPoint> out;
    forEachFix([&out](int, int, const TGPSMinute& fix) { out.push_back(pointOf(fix)); });
    return out;
}

QStringList MapDay::infoWindowLines(int hour, int minute, double latitude, double longitude) const {
    // What stands between the text's breaks: "<b> " line " <br> " line " <br> " line " <br></b>".
    static constexpr QStringView kOpen = u"<b> ", kClose = u" <br></b>";
    const QString text = infoWindowText(hour, minute, latitude, longitude);
    return QStringView(text)
        .mid(kOpen.size(), text.size() - kOpen.size() - kClose.size())
        .toString()
        .split(QStringLiteral(" <br> "));
}

QString MapDay::infoWindowText(int hour, int minute, double latitude, double longitude) const {
    Utf8Line line;
    writeInfoWindowText(line, hour, minute, latitude, longitude);
    const std::string_view text = line.view();
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void MapDay::writeInfoWindowText(Utf8Line& line, int hour, int minute, double latitude,
                                 double longitude) const {
    int speed = 0;
    int altitude = 0;
    DateTimeValue start; // the zero date-time for an hour the day does not have
    if (hour >= 0 && hour < static_cast<int>(mHours.size())) {
        const TGPSHour& h = mHours[static_cast<std::size_t>(hour)];
        start = mStarts[static_cast<std::size_t>(hour)];
        if (minute >= 0 && minute < kMinutes) {
            speed = at(h, minute).Speed;
            altitude = at(h, minute).Altitude;
        }
    }
    // "<b> %s <br> %.6fN,%.6fE <br> %d km/h, %d M <br></b>", the time as "yyyy/mm/dd hh:nn".
    line.text("<b> ");
    line.dateTime(start + static_cast<std::int64_t>(minute) * DateTimeValue::kMsPerMinute, /*seconds=*/false);
    line.text(" <br> ");
    line.fixed(latitude, 6);
    line.text("N,");
    line.fixed(longitude, 6);
    line.text("E <br> ");
    line.padded(speed);
    line.text(" km/h, ");
    line.padded(altitude);
    line.text(" M <br></b>");
}

QString MapDay::SpeedColour(int speed) {
    if (speed <= kRedUpTo) return QStringLiteral("#ff0000");
    if (speed <= kOrangeUpTo) return QStringLiteral("#ff8000");
    return QStringLiteral("#008000");
}

QString MapDay::MarkerLabel(const QString& szStartDate, int minute) {
    if (minute < 0 || minute > 99)
        return QStringView(szStartDate).mid(8, 2).toString() + QLatin1Char(':') +
               QString::asprintf("%.2d", minute);
    // One string made at its length: a day has up to 1440 of them.
    char16_t text[5];
    return QString(reinterpret_cast<const QChar*>(text), MarkerLabel(szStartDate, minute, text));
}

qsizetype MapDay::MarkerLabel(QStringView szStartDate, int minute, char16_t (&out)[5]) {
    const QStringView hour = szStartDate.mid(8, 2);
    qsizetype n = 0;
    for (QChar c : hour)
        out[n++] = c.unicode();
    out[n++] = u':';
    out[n++] = static_cast<char16_t>(u'0' + minute / 10);
    out[n++] = static_cast<char16_t>(u'0' + minute % 10);
    return n;
}

int MapDay::IntervalMinutes(QStringView text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n > 0 ? n : 10;
}

std::optional<QString> MapDay::DayKey(QStringView boxText) {
    const auto parts = boxText.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3) return std::nullopt;
    int v[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        if (!ok || parts[i].isEmpty()) return std::nullopt;
    }
    if (!DateTimeValue::fromParts(v[0], v[1], v[2], 0, 0, 0)) return std::nullopt;
    return QString::asprintf("%.4d%.2d%.2d000000", v[0], v[1], v[2]);
}
