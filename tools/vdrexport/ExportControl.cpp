// "control": the rows of the system control list, each its three column texts.
#include "analysis/ControlLogDecoder.h"
#include "analysis/RecordModels.h"
#include "tools/vdrexport/ExportSections.h"

void ExportControl(const RecordModels& models, const ExportOptions&, JsonWriter& out) {
    const std::vector<TControlInfo>& info = models.mControlInfo();
    out.beginArray();
    for (std::size_t i = 0; i < info.size(); ++i) {
        out.beginArray();
        for (const QString& t : ControlLogTexts(i, info[i]))
            out.value(t);
        out.endArray();
    }
    out.endArray();
}
