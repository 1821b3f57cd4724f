// "map": one object per position day (the items of the position tab's day
// box), from the same map data the map windows draw: {"day", "centre": [lat,
// lon], "markers": [[label, lat, lon, visible at interval 10, info-window
// HTML]], "segments": [[lat1, lon1, lat2, lon2, colour]] (the Google route),
// "polyline": [[lat, lon]] (the OpenStreetMap route)}.
#include "analysis/RecordModels.h"
#include "analysis/Utf8Line.h"
#include "maps/MapDay.h"
#include "tools/vdrexport/ExportSections.h"

#include <string_view>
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

// One day's object.
void writeDay(JsonWriter& out, const GpsModel& model, const QString& dayText) {
    // The day's hours come from the model's day index, as in the map windows.
    const std::optional<QString> dayKey = MapDay::DayKey(dayText);
    const MapDay day = dayKey ? MapDay(model, *dayKey) : MapDay();
    const FixTexts texts(day);
    out.beginObject();
    out.key("day");
    out.value(dayText);
    out.key("centre");
    out.beginArray();
    out.value(day.centre().latitude);
    out.value(day.centre().longitude);
    out.endArray();
    out.key("markers");
    out.beginArray();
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
    out.endArray();
    out.key("segments");
    out.beginArray();
    day.forEachSegment([&](int h, int j, const TGPSMinute& a, const TGPSMinute&) {
        out.beginArray();
        texts.writeLatitude(out, h, j);
        texts.writeLongitude(out, h, j);
        texts.writeLatitude(out, h, j + 1);
        texts.writeLongitude(out, h, j + 1);
        out.value(MapDay::SpeedColour(a.Speed));
        out.endArray();
    });
    out.endArray();
    out.key("polyline");
    out.beginArray();
    day.forEachFix([&](int h, int j, const TGPSMinute&) {
        out.beginArray();
        texts.writeLatitude(out, h, j);
        texts.writeLongitude(out, h, j);
        out.endArray();
    });
    out.endArray();
    out.endObject();
}
} // namespace

// A piece per day.
void PlanMap(const RecordModels& models, const ExportOptions&, DocumentPlan& plan) {
    const GpsModel& model = models.mGPSHour();
    plan.beginArray();
    for (const QString& dayText : model.days())
        plan.piece([&model, dayText](JsonWriter& out) { writeDay(out, model, dayText); });
    plan.endArray();
}
