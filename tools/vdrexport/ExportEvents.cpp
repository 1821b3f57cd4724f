// "events": the rows of the events and faults list, each its seven column texts.
#include "analysis/RecordModels.h"
#include "tools/vdrexport/ExportSections.h"

namespace {
void texts(JsonWriter& out, const QStringList& columns) {
    out.beginArray();
    for (const QString& t : columns)
        out.value(t);
    out.endArray();
}
} // namespace

void ExportEvents(const RecordModels& models, const ExportOptions&, JsonWriter& out) {
    out.beginArray();
    for (const EventFaultRow& r : models.eventRows())
        texts(out, r.texts());
    out.endArray();
}
