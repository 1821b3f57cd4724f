// "gps": {"days": the position day list, "hours": every hour record's start
// digits, "detail": the detail text of a query over the whole record, from the
// first day hour 00 to the last day hour 23}.
#include "analysis/GpsDetailQuery.h"
#include "analysis/RecordModels.h"
#include "tools/vdrexport/ExportSections.h"

void ExportGps(const RecordModels& models, const ExportOptions&, JsonWriter& out) {
    const GpsModel& model = models.mGPSHour();
    out.beginObject();
    out.key("days");
    out.beginArray();
    for (const QString& d : model.days())
        out.value(d);
    out.endArray();
    out.key("hours");
    out.beginArray();
    for (int i = 0; i < model.hourCount(); ++i)
        out.value(model.szStartDate(i));
    out.endArray();
    out.key("detail");
    out.beginArray();
    if (!model.days().isEmpty()) {
        const GpsDetailQuery query(models.gpsModel(), GpsDetailQuery::RangeKey(model.days().first(), u"00"),
                                   GpsDetailQuery::RangeKey(model.days().last(), u"23"));
        query.ForEachLineUtf8([&out](std::string_view line) { out.valueUtf8(line); });
    }
    out.endArray();
    out.endObject();
}
