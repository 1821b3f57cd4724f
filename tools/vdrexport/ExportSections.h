#pragma once
// The export document's keys beside "file", "loaded", "verified" and "blocks": one writer
// per key, each writing the key's value from the record's models with the same
// texts the analysis window shows.
#include "tools/vdrexport/DocumentPlan.h"
#include "tools/vdrexport/JsonWriter.h"

#include <QString>
#include <QStringList>
#include <vector>

class RecordModels;
class TVDR;

struct ExportOptions {
    bool samples = false; // --samples: the speed minutes' 120 values
};

// Writes a key's value.
using ExportWriter = void (*)(const RecordModels& models, const ExportOptions& options, JsonWriter& out);
// Plans a large key's value in pieces (its days, its hours), made apart.
using ExportPlanner = void (*)(const RecordModels& models, const ExportOptions& options, DocumentPlan& plan);

// A key with one of the two.
struct ExportKey {
    const char* key;
    ExportWriter write = nullptr;
    ExportPlanner plan = nullptr;
};

void ExportEvents(const RecordModels& models, const ExportOptions& options, JsonWriter& out); // "events"
void ExportTech(const RecordModels& models, const ExportOptions& options, JsonWriter& out);   // "tech"
void ExportPlate(const RecordModels& models, const ExportOptions& options, JsonWriter& out);  // "plate"
void ExportDriver(const RecordModels& models, const ExportOptions& options, JsonWriter& out); // "driver"
void PlanDriverAll(const RecordModels& models, const ExportOptions& options,
                   DocumentPlan& plan);                                                         // "driverAll"
void PlanGps(const RecordModels& models, const ExportOptions& options, DocumentPlan& plan);     // "gps"
void PlanMap(const RecordModels& models, const ExportOptions& options, DocumentPlan& plan);     // "map"
void ExportSpeed(const RecordModels& models, const ExportOptions& options, JsonWriter& out);    // "speed"
void ExportControl(const RecordModels& models, const ExportOptions& options, JsonWriter& out);  // "control"
void ExportGpsSpeed(const RecordModels& models, const ExportOptions& options, JsonWriter& out); // "gpsSpeed"
void ExportSpeedAll(const RecordModels& models, const ExportOptions& options, JsonWriter& out); // "speedAll"

// The keys in document order (the order the loading run decodes their blocks).
const std::vector<ExportKey>& ExportKeys();
// Every key a document can hold, "blocks" included.
QStringList ExportKeyNames();

// What the verifier said of the file's bytes: SealCheck's output line for the
// file, and whether the file verified (the line is "Verification SUCCESS").
struct ExportVerification {
    QString result;
    bool ok = false;
};

// Writes the whole document for a file: "file" (its name), "loaded",
// "verified" ({"result", "ok"}, or null when the file's bytes were not
// checked), then "blocks" and the keys (all, or only those in `only` when it
// is not empty). The models are those of the loaded file. The keys' pieces
// are made by `threads` threads besides the calling one (0: all written by
// the calling thread); the text is the same. False when the output failed.
bool WriteExportDocument(JsonWriter& out, const QString& fileName, const TVDR* loaded,
                         const RecordModels& models, const ExportOptions& options,
                         const QStringList& only = {}, const ExportVerification* verified = nullptr,
                         int threads = 0);
