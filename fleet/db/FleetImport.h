#pragma once
// Imports record files into the archive: files are read, verified and decoded
// on several threads at once and written by the calling thread, one record per
// write transaction, in the order of their paths, so that any number of runs
// over the same files ends with the same archive. A file that cannot be read
// or is no well-formed record is reported and skipped; the others go on.
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class FleetDatabase;

struct FleetImportFailure {
    QString file;
    QString reason;
};

struct FleetImportSummary {
    int files = 0;
    int imported = 0;
    int already = 0;
    std::vector<FleetImportFailure> failed;
    int unverified = 0; // among the imported
    std::int64_t conflicts = 0;
    double seconds = 0.0;
    std::int64_t bytes = 0; // of the files read
    bool cancelled = false;
};

struct FleetImportProgress {
    int done = 0;
    int total = 0;
    QString file; // the file just finished
    std::int64_t bytes = 0;
    double seconds = 0.0;
};

struct FleetImportOptions {
    // Threads that share the work: the calling thread writes and, whenever the
    // next file is not decoded yet, reads and decodes one itself; the others
    // only read and decode. With 1 the calling thread does it all, file after
    // file; 0: one per core.
    int jobs = 0;
    // Called on the calling thread after each file.
    std::function<void(const FleetImportProgress&)> progress;
    // Set from any thread: no file is started after it, the file in hand is finished.
    const std::atomic_bool* cancel = nullptr;
    // Memory held by decoded records waiting for the writer, beyond the first.
    std::int64_t pendingBytes = std::int64_t{256} << 20;
};

// The record files under the paths: a folder is searched recursively for
// "*.vdr" in any case; a file named directly is taken whatever its name.
// Sorted, each once.
QStringList FleetRecordFiles(const QStringList& paths);

FleetImportSummary FleetImportFiles(FleetDatabase& db, const QStringList& files,
                                    const FleetImportOptions& options);
