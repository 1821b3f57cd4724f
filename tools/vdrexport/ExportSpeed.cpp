// "speed": {"days": the whole-day chart's day list, "minutes": the minute list},
// and with --samples "samples": for every minute the 120 speeds that the
// sample lookup gives for its time text.
#include "analysis/RecordModels.h"
#include "tools/vdrexport/ExportSections.h"

void ExportSpeed(const RecordModels& models, const ExportOptions& options, JsonWriter& out) {
    const SpeedModel& model = models.mszSpeedList();
    out.beginObject();
    out.key("days");
    out.beginArray();
    for (const QString& d : model.dayItems())
        out.value(d);
    out.endArray();
    out.key("minutes");
    out.beginArray();
    for (int r = 0; r < model.count(); ++r)
        out.value(model.text(r));
    out.endArray();
    if (options.samples) {
        out.key("samples");
        out.beginArray();
        for (int r = 0; r < model.count(); ++r) {
            out.beginArray();
            for (std::uint8_t v : model.AnalyseSpeedData(model.text(r)))
                out.value(static_cast<int>(v));
            out.endArray();
        }
        out.endArray();
    }
    out.endObject();
}
