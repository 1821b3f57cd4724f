/*
 * Builds the export document as a plan and writes it: a header piece with the file name, the load
 * and verification state and the block table, then one entry per export key in ExportKeys order,
 * filtered by `only`. Keys with a plan function add their own steps; each of the others becomes
 * one piece that writes its key and value. Nothing but the header is written when no record was
 * loaded.
 */
#include "tools/vdrexport/ExportSections.h"

#include "analysis/RecordModels.h"
#include "recordfile/TVDR.h"
#include "settings/Big5Codec.h"

const std::vector<ExportKey>& ExportKeys() {
    static const std::vector<ExportKey> kKeys = {
        {"events", ExportEvents},
        {"tech", ExportTech},
        {"plate", ExportPlate},
        {"driver", ExportDriver},
        {"driverAll", nullptr, PlanDriverAll},
        {"gps", nullptr, PlanGps},
        {"map", nullptr, PlanMap},
        {"gpsSpeed", ExportGpsSpeed},
        {"speed", ExportSpeed},
        {"speedAll", ExportSpeedAll},
        {"control", ExportControl},
    };
    return kKeys;
}

QStringList ExportKeyNames() {
    // "blocks" comes first because the header piece writes it, not the key table.
    QStringList names{QStringLiteral("blocks")};
    for (const ExportKey& k : ExportKeys())
        names << QString::fromLatin1(k.key);
    return names;
}

namespace {
void writeBlocks(JsonWriter& out, const TVDR& vdr) {
    out.beginArray();
    for (int i = 0; i < vdr.tableCount(); ++i) {
        const TDVRDataBlock& b = vdr.record().DataBlock[static_cast<std::size_t>(i)];
        out.beginObject();
        out.key("code");
        out.value(static_cast<int>(b.u8Code));
        out.key("caption");
        out.value(Big5Codec::toUnicode(b.Caption).trimmed());
        out.key("length");
        out.value(static_cast<std::int64_t>(b.u32Len));
        out.endObject();
    }
    out.endArray();
}
} // namespace

bool WriteExportDocument(JsonWriter& out, const QString& fileName, const TVDR* loaded,
                         const RecordModels& models, const ExportOptions& options, const QStringList& only,
                         const ExportVerification* verified, int threads) {
    // An empty `only` chooses every key, "blocks" included.
    auto chosen = [&only](const QString& key) { return only.isEmpty() || only.contains(key); };
    DocumentPlan plan;
    plan.beginObject();
    // Captures by reference: fileName, loaded, verified and only must stay alive until writeTo
    // finishes, which happens before this function returns.
    plan.piece([&](JsonWriter& out) {
        out.key("file");
        out.value(fileName);
        out.key("loaded");
        out.value(loaded != nullptr);
        out.key("verified");
        if (verified) {
            out.beginObject();
            out.key("result");
            out.value(verified->result);
            out.key("ok");
            out.value(verified->ok);
            out.endObject();
        } else {
            out.null();
        }
        if (chosen(QStringLiteral("blocks"))) {
            out.key("blocks");
            // Without a loaded record "blocks" is an empty array rather than being left out.
            if (loaded)
                writeBlocks(out, *loaded);
            else {
                out.beginArray();
                out.endArray();
            }
        }
    });
    if (loaded) {
        for (const ExportKey& k : ExportKeys()) {
            if (!chosen(QString::fromLatin1(k.key))) continue;
            if (k.plan) {
                plan.key(k.key);
                k.plan(models, options, plan);
            } else {
                // k refers to an element of the static key table, so capturing it by reference
                // stays valid when the piece runs later on another thread.
                plan.piece([&](JsonWriter& out) {
                    out.key(k.key);
                    k.write(models, options, out);
                });
            }
        }
    }
    plan.endObject();
    return plan.writeTo(out, threads);
}
