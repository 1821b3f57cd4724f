#pragma once
// What the map windows draw for one day: the day's hour records, the centre,
// the markers with their labels, the Google route of two-point segments and the
// OpenStreetMap route of one line, and the text of a marker's info window.
// A fix is present where the latitude is not 0; the centre needs both
// coordinates non-zero.
#include "analysis/GpsHour.h"
#include "maps/MapMarker.h"
#include "maps/MapPoint.h"
#include "maps/MapSegment.h"
#include "settings/DateTimeValue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

class GpsModel;
class Utf8Line;

class MapDay {
  public:
    MapDay() = default;
    // The hours of the day: every hour record whose start begins with the first
    // eight characters (yyyymmdd) of the day key, in record order, taken from
    // the model's day index.
    MapDay(const GpsModel& model, QStringView dayKey);
    // The given hour records of the model, in that order.
    MapDay(const GpsModel& model, std::span<const int> hourIndexes);
    explicit MapDay(std::vector<TGPSHour> hours);

    // Every hour record's index under the first eight characters of its start
    // (yyyymmdd), in record order: the model's day index as a table.
    static QHash<QString, std::vector<int>> HourIndexesByDay(const GpsModel& model);

    const std::vector<TGPSHour>& hours() const { return mHours; }
    bool isEmpty() const { return mHours.empty(); }

    // Calls take(h, j, fix) for every fix of the day (minute j of the day's
    // hour h), in hour and minute order: the markers and the OpenStreetMap
    // route.
    template <class Take> void forEachFix(Take&& take) const {
        for (int h = 0; h < static_cast<int>(mHours.size()); ++h) {
            const TGPSHour& hour = mHours[static_cast<std::size_t>(h)];
            for (int j = 0; j < GpsLayout::kMinutesPerHour; ++j)
                if (IsPresent(hour.GPS[static_cast<std::size_t>(j)]))
                    take(h, j, hour.GPS[static_cast<std::size_t>(j)]);
        }
    }
    // Calls take(h, j, a, b) for every piece of the Google route: fix a of
    // minute j to fix b of minute j + 1 of the day's hour h.
    template <class Take> void forEachSegment(Take&& take) const {
        for (int h = 0; h < static_cast<int>(mHours.size()); ++h) {
            const TGPSHour& hour = mHours[static_cast<std::size_t>(h)];
            for (int j = 0; j + 1 < GpsLayout::kMinutesPerHour; ++j) {
                const TGPSMinute& a = hour.GPS[static_cast<std::size_t>(j)];
                const TGPSMinute& b = hour.GPS[static_cast<std::size_t>(j + 1)];
                if (IsPresent(a) && IsPresent(b)) take(h, j, a, b);
            }
        }
    }

    // The first fix of the day with both coordinates non-zero; (0, 0) without one.
    MapPoint centre() const;
    // One marker per minute with a fix, in hour and minute order; those whose
    // minute is a multiple of the interval are labelled and visible.
    std::vector<MapMarker> markers(int interval) const;
    // Google route: fix j to fix j + 1 of the same hour where both are present.
    std::vector<MapSegment> segments() const;
    // OpenStreetMap route: every fix of the day in hour and minute order.
    std::vector<MapPoint> polyline() const;
    // The info window of a click on the marker of minute `minute` of hour
    // `hour`, at the clicked position.
    QString infoWindowText(int hour, int minute, double latitude, double longitude) const;
    // The same as its three lines of text, without markup: the time, the
    // position and the speed with the altitude (the map page sets them as text,
    // in bold, one to a line).
    QStringList infoWindowLines(int hour, int minute, double latitude, double longitude) const;
    // The same text (ASCII) written into a line, without a string of its own.
    void writeInfoWindowText(Utf8Line& line, int hour, int minute, double latitude, double longitude) const;

    static bool IsPresent(const TGPSMinute& fix) { return fix.Latitude != 0.0; }
    // "#ff0000" up to 40 km/h, "#ff8000" 41 to 80, "#008000" above 80.
    static QString SpeedColour(int speed);
    // Whether the marker of a minute is labelled and visible at an interval.
    static bool MarkerVisible(int minute, int interval) { return minute % std::max(interval, 1) == 0; }
    // "hh:mm" of minute j of an hour record: characters 9 and 10 of its start.
    static QString MarkerLabel(const QString& szStartDate, int minute);
    // The same for a minute of 0 to 99, written into `out`; its length.
    static qsizetype MarkerLabel(QStringView szStartDate, int minute, char16_t (&out)[5]);
    // The minutes of the interval box's text ("1" ... "60"); 10 for anything else.
    static int IntervalMinutes(QStringView text);
    // The day key of a day box text "yyyy/mm/dd": "yyyymmdd000000"; nothing
    // when the text is not a real date.
    static std::optional<QString> DayKey(QStringView boxText);

  private:
    void takeStarts();

    std::vector<TGPSHour> mHours;
    std::vector<DateTimeValue> mStarts; // each hour's start, the zero date-time when not real
};

// The items of the interval box, "10" chosen at first.
inline const QStringList kMapIntervals = {QStringLiteral("1"),  QStringLiteral("5"),  QStringLiteral("10"),
                                          QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("30"),
                                          QStringLiteral("60")};
inline constexpr int kMapDefaultIntervalIndex = 2;
