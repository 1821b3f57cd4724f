// "tech": the technical data tree as nested {"text", "children"} objects from
// the root node, or null when the tree stays empty; "plate": the vehicle plate.
#include "analysis/RecordModels.h"
#include "tools/vdrexport/ExportSections.h"

namespace {
void node(JsonWriter& out, const TechDataNode& n) {
    out.beginObject();
    out.key("text");
    out.value(n.text);
    out.key("children");
    out.beginArray();
    for (const TechDataNode& c : n.children)
        node(out, c);
    out.endArray();
    out.endObject();
}
} // namespace

void ExportTech(const RecordModels& models, const ExportOptions&, JsonWriter& out) {
    if (models.tech().root)
        node(out, *models.tech().root);
    else
        out.null();
}

void ExportPlate(const RecordModels& models, const ExportOptions&, JsonWriter& out) {
    out.value(models.mszVechileID());
}
