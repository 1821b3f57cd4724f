// "driver": the date list and the rows the driver activity list shows for the
// default choice (the last day); "driverAll": the rows for the whole record.
#include "analysis/RecordModels.h"
#include "tools/vdrexport/ExportSections.h"

namespace {
void rows(JsonWriter& out, const std::vector<DriverRow>& list) {
    out.beginArray();
    for (const DriverRow& row : list) {
        out.beginArray();
        for (const QString& text : row.columns)
            out.value(text);
        out.endArray();
    }
    out.endArray();
}
} // namespace

void ExportDriver(const RecordModels& models, const ExportOptions&, JsonWriter& out) {
    const DriverActivity& activity = models.driverActivity();
    out.beginObject();
    out.key("dates");
    out.beginArray();
    for (const QString& d : activity.dates())
        out.value(d);
    out.endArray();
    out.key("rows");
    rows(out, activity.Rows(activity.defaultRange()));
    out.endObject();
}

void ExportDriverAll(const RecordModels& models, const ExportOptions&, JsonWriter& out) {
    const DriverActivity& activity = models.driverActivity();
    rows(out, activity.Rows(activity.wholeRange()));
}
