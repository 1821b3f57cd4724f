// "driver": the date list and the rows the driver activity list shows for the
// default choice (the last day); "driverAll": the rows for the whole record.
#include "analysis/RecordModels.h"
#include "tools/vdrexport/ExportSections.h"

#include <algorithm>

namespace {
// The rows of the whole record go in pieces of this many records.
constexpr int kPieceRecords = 4096;

void writeRows(JsonWriter& out, const std::vector<DriverRow>& list) {
    for (const DriverRow& row : list) {
        out.beginArray();
        for (const QString& text : row.columns)
            out.value(text);
        out.endArray();
    }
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
    out.beginArray();
    writeRows(out, activity.Rows(activity.defaultRange()));
    out.endArray();
    out.endObject();
}

void PlanDriverAll(const RecordModels& models, const ExportOptions&, DocumentPlan& plan) {
    const DriverActivity& activity = models.driverActivity();
    const int records = static_cast<int>(activity.gmDI().size());
    plan.beginArray();
    for (int from = 0; from < records; from += kPieceRecords) {
        const int to = std::min(records, from + kPieceRecords);
        plan.piece([&activity, from, to](JsonWriter& out) {
            writeRows(out, activity.Rows(activity.wholeRange(), from, to));
        });
    }
    plan.endArray();
}
