// "map": one object per position day (the items of the position tab's day
// box), from the same map data the map windows draw: {"day", "centre": [lat,
// lon], "markers": [[label, lat, lon, visible at interval 10, info-window
// HTML]], "segments": [[lat1, lon1, lat2, lon2, colour]] (the Google route),
// "polyline": [[lat, lon]] (the OpenStreetMap route)}.
#include "analysis/RecordModels.h"
#include "analysis/Utf8Line.h"
#include "maps/MapDay.h"
#include "tools/vdrexport/ExportSections.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {
constexpr int kExportInterval = 10;
constexpr int kMinutes = GpsLayout::kMinutesPerHour;

// The number texts of a day's fixes, each found once: a fix's coordinates
// stand in its marker, in one or two route pieces and in the line.
class FixTexts {
  public:
    explicit FixTexts(const MapDay& day) : mTexts(day.hours().size() * kMinutes) {
        day.forEachFix([this](int h, int j, const TGPSMinute& fix) {
            Texts& t = mTexts[index(h, j)];
            t.latitudeLength = static_cast<std::uint8_t>(JsonWriter::NumberText(fix.Latitude, t.latitude));
            t.longitudeLength = static_cast<std::uint8_t>(JsonWriter::NumberText(fix.Longitude, t.longitude));
        });
    }
    void writeLatitude(JsonWriter& out, int h, int j) const {
        const Texts& t = mTexts[index(h, j)];
        out.numberText(t.latitude, t.latitudeLength);
    }
    void writeLongitude(JsonWriter& out, int h, int j) const {
        const Texts& t = mTexts[index(h, j)];
        out.numberText(t.longitude, t.longitudeLength);
    }

  private:
    struct Texts {
        char latitude[24];
        char longitude[24];
        std::uint8_t latitudeLength = 0;
        std::uint8_t longitudeLength = 0;
    };
    static std::size_t index(int h, int j) {
        return static_cast<std::size_t>(h) * kMinutes + static_cast<std::size_t>(j);
    }
    std::vector<Texts> mTexts;
};

// The elements of a day's "markers", "segments" and "polyline" from those of
// its hours that `day` holds.
void writeMarkers(JsonWriter& out, const MapDay& day, const FixTexts& texts) {
    day.forEachFix([&](int h, int j, const TGPSMinute& fix) {
        out.beginArray();
        char16_t label[5];
        out.value(QStringView(
            label, MapDay::MarkerLabel(day.hours()[static_cast<std::size_t>(h)].szStartDate, j, label)));
        texts.writeLatitude(out, h, j);
        texts.writeLongitude(out, h, j);
        out.value(MapDay::MarkerVisible(j, kExportInterval));
        Utf8Line info;
        day.writeInfoWindowText(info, h, j, fix.Latitude, fix.Longitude);
        out.valueUtf8(info.view());
        out.endArray();
    });
}

void writeSegments(JsonWriter& out, const MapDay& day, const FixTexts& texts) {
    day.forEachSegment([&](int h, int j, const TGPSMinute& a, const TGPSMinute&) {
        out.beginArray();
        texts.writeLatitude(out, h, j);
        texts.writeLongitude(out, h, j);
        texts.writeLatitude(out, h, j + 1);
        texts.writeLongitude(out, h, j + 1);
        out.value(MapDay::SpeedColour(a.Speed));
        out.endArray();
    });
}

void writePolyline(JsonWriter& out, const MapDay& day, const FixTexts& texts) {
    day.forEachFix([&](int h, int j, const TGPSMinute&) {
        out.beginArray();
        texts.writeLatitude(out, h, j);
        texts.writeLongitude(out, h, j);
        out.endArray();
    });
}

using WriteFixes = void (*)(JsonWriter&, const MapDay&, const FixTexts&);
struct Route {
    const char* key;
    WriteFixes write;
};
constexpr Route kRoutes[] = {
    {"markers", writeMarkers}, {"segments", writeSegments}, {"polyline", writePolyline}};

void writeDayAndCentre(JsonWriter& out, const QString& dayText, const MapPoint& centre) {
    out.key("day");
    out.value(dayText);
    out.key("centre");
    out.beginArray();
    out.value(centre.latitude);
    out.value(centre.longitude);
    out.endArray();
}

// One day's object.
void writeDay(JsonWriter& out, const MapDay& day, const QString& dayText) {
    const FixTexts texts(day);
    out.beginObject();
    writeDayAndCentre(out, dayText, day.centre());
    for (const Route& route : kRoutes) {
        out.key(route.key);
        out.beginArray();
        route.write(out, day, texts);
        out.endArray();
    }
    out.endObject();
}

// A day of more hours than this is written in pieces of this many hours
// (its hours as the model's day index gives them, in record order).
constexpr std::size_t kPieceHours = 48;

void planLongDay(DocumentPlan& plan, const GpsModel& model, const QString& dayText,
                 std::span<const int> hours) {
    std::vector<std::span<const int>> parts;
    for (std::size_t from = 0; from < hours.size(); from += kPieceHours)
        parts.push_back(hours.subspan(from, std::min(kPieceHours, hours.size() - from)));
    plan.beginObject();
    plan.piece([&model, dayText, parts](JsonWriter& out) {
        // The day's centre: the first fix that has one, whichever part holds it.
        MapPoint centre;
        for (const std::span<const int> part : parts)
            if ((centre = MapDay(model, part).centre()) != MapPoint{}) break;
        writeDayAndCentre(out, dayText, centre);
    });
    for (const Route& route : kRoutes) {
        plan.key(route.key);
        plan.beginArray();
        for (const std::span<const int> part : parts)
            plan.piece([&model, part, write = route.write](JsonWriter& out) {
                const MapDay day(model, part);
                write(out, day, FixTexts(day));
            });
        plan.endArray();
    }
    plan.endObject();
}
} // namespace

// A piece per day, or per 48 of its hours.
void PlanMap(const RecordModels& models, const ExportOptions&, DocumentPlan& plan) {
    const GpsModel& model = models.mGPSHour();
    plan.beginArray();
    for (const QString& dayText : model.days()) {
        // The day's hours come from the model's day index, as in the map windows.
        const std::optional<QString> dayKey = MapDay::DayKey(dayText);
        const std::span<const int> hours =
            dayKey ? model.dayIndex().hoursOf(QStringView(*dayKey).left(8)) : std::span<const int>();
        if (hours.size() > kPieceHours)
            planLongDay(plan, model, dayText, hours);
        else
            plan.piece(
                [&model, dayText, hours](JsonWriter& out) { writeDay(out, MapDay(model, hours), dayText); });
    }
    plan.endArray();
}
