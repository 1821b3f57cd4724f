// "gps": {"days": the position day list, "hours": every hour record's start
// digits, "detail": the detail text of a query over the whole record, from the
// first day hour 00 to the last day hour 23}.
#include "analysis/GpsDetailQuery.h"
#include "analysis/RecordModels.h"
#include "tools/vdrexport/ExportSections.h"

#include <algorithm>
#include <memory>

namespace {
// The detail lines go in pieces of this many hours.
constexpr int kPieceHours = 64;
} // namespace

void PlanGps(const RecordModels& models, const ExportOptions&, DocumentPlan& plan) {
    const GpsModel& model = models.mGPSHour();
    plan.beginObject();
    plan.piece([&model](JsonWriter& out) {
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
    });
    plan.key("detail");
    plan.beginArray();
    if (!model.days().isEmpty()) {
        const auto query = std::make_shared<const GpsDetailQuery>(
            models.gpsModel(), GpsDetailQuery::RangeKey(model.days().first(), u"00"),
            GpsDetailQuery::RangeKey(model.days().last(), u"23"));
        for (int from = 0; from < query->hourCount(); from += kPieceHours) {
            const int to = std::min(query->hourCount(), from + kPieceHours);
            plan.piece([query, from, to](JsonWriter& out) {
                query->ForEachLineUtf8([&out](std::string_view line) { out.valueUtf8(line); }, from, to);
            });
        }
    }
    plan.endArray();
    plan.endObject();
}
