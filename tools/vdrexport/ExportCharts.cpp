// "speedAll": for every item of the whole-day chart's day box ("全部" first)
// what the chart draws with that item chosen on its showing tab: {"day",
// "title": [line 1, line 2], "points", "axis": [from, to, label step in
// minutes, label pattern]}; nothing drawn gives "title": [], "points": 0 and
// "axis": null.
// "gpsSpeed": for every day of the position chart's day box {"day", "title",
// "points"}.
#include "analysis/RecordModels.h"
#include "charts/ChartTime.h"
#include "charts/GpsChartData.h"
#include "charts/SpeedAllChartData.h"
#include "tools/vdrexport/ExportSections.h"

namespace {
void writeTitle(JsonWriter& out, const QStringList& lines) {
    out.key("title");
    out.beginArray();
    for (const QString& line : lines)
        out.value(line);
    out.endArray();
}
} // namespace

void ExportSpeedAll(const RecordModels& models, const ExportOptions&, JsonWriter& out) {
    const SpeedModel& model = models.mszSpeedList();
    out.beginArray();
    for (const QString& day : model.dayItems()) {
        const SpeedAllChartData d =
            SpeedAllChartData::SpeedAllDraw(model, day, models.mszVechileID(), /*activePage=*/true);
        out.beginObject();
        out.key("day");
        out.value(day);
        writeTitle(out, d.title());
        out.key("points");
        out.value(static_cast<std::int64_t>(d.pointCount()));
        out.key("axis");
        if (!d.isDrawn()) {
            out.null();
        } else {
            out.beginArray();
            out.value(ChartTime::Format(d.axis().from, u"yyyy/mm/dd hh:nn:ss"));
            out.value(ChartTime::Format(d.axis().to, u"yyyy/mm/dd hh:nn:ss"));
            out.value(static_cast<std::int64_t>(d.axis().stepMs / DateTimeValue::kMsPerMinute));
            out.value(d.axis().format);
            out.endArray();
        }
        out.endObject();
    }
    out.endArray();
}

void ExportGpsSpeed(const RecordModels& models, const ExportOptions&, JsonWriter& out) {
    out.beginArray();
    for (const QString& day : models.mGPSHour().days()) {
        const GpsChartData d = GpsChartData::CB4GPSDateChange(models.mGPSHour(), day, models.mszVechileID());
        out.beginObject();
        out.key("day");
        out.value(day);
        writeTitle(out, d.title());
        out.key("points");
        out.value(static_cast<std::int64_t>(d.series().count()));
        out.endObject();
    }
    out.endArray();
}
