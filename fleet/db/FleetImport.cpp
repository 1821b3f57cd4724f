/*
 * Imports record files into the archive. FleetRecordFiles collects the paths in sorted order, and
 * FleetImportFiles reads, hashes, verifies and decodes each file, then stores it. Decoder threads
 * claim file indices from a shared counter and park their results in a map keyed by index. The
 * calling thread takes results out strictly in index order, decodes a file itself whenever the one
 * it needs is not ready, and groups stored records into batched transactions. A running weight of
 * the parked results limits how far the decoders can run ahead, and the summary counts are taken
 * back when a batch fails to commit.
 */
#include "fleet/db/FleetImport.h"

#include "fleet/ArchiveRecord.h"
#include "fleet/db/FleetDatabase.h"
#include "fleet/db/FleetStore.h"
#include "recordfile/RecordFileBytes.h"
#include "verifier/SealCheckCommand.h"
#include "verifier/Sha256.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace {
// A batch of records written in one transaction holds at most this many
// records or bytes, and is committed within about a second of its first record.
constexpr std::size_t kBatchRecords = 32;
// 64 << 20 is 64 MiB, measured in raw record bytes only.
constexpr std::int64_t kBatchBytes = std::int64_t{64} << 20;
constexpr qint64 kBatchMs = 1000;

// One file's outcome: the writer checks known first, then record, and otherwise reports failure.
struct Decoded {
    std::optional<ArchiveRecord> record;
    QByteArray sha256; // set when the bytes were read
    std::int64_t bytes = 0;
    QString failure;    // why the file was skipped
    bool known = false; // the archive held these bytes when the run began
};

// Gives the reason reported for a file that could not be read; decode calls this only when the
// read failed.
QString readFailure(RecordFileBytes::Status s) {
    switch (s) {
    case RecordFileBytes::Status::Missing:
        return QStringLiteral("檔案不存在");
    case RecordFileBytes::Status::TooLarge:
        return QStringLiteral("檔案超過 256 MiB，不是記錄檔");
    case RecordFileBytes::Status::CannotRead:
        return QStringLiteral("無法讀取檔案");
    case RecordFileBytes::Status::OutOfMemory:
        return QStringLiteral("記憶體不足");
    case RecordFileBytes::Status::Read:
        break;
    }
    return QString();
}

// The verifier's hash engine, several times quicker than Qt's on large files.
QByteArray sha256Hex(const QByteArray& bytes) {
    // toHex gives lower-case hex, the form the known set is compared against; when the engine
    // returns nothing, ArchiveSha256 computes the hash instead.
    const std::optional<sealcheck::Sha256Digest> d = sealcheck::Sha256(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    if (!d) return ArchiveSha256(bytes);
    return QByteArray(reinterpret_cast<const char*>(d->data()), static_cast<qsizetype>(d->size())).toHex();
}

// Runs on any thread; it touches only its own path and the known set, which nothing changes once
// the threads start.
Decoded decode(const QString& path, const QSet<QByteArray>& known) {
    Decoded d;
    RecordFileBytes read = RecordFileBytes::Read(path);
    if (!read.isRead()) {
        d.failure = readFailure(read.status);
        return d;
    }
    d.bytes = static_cast<std::int64_t>(read.size);
    QByteArray bytes(reinterpret_cast<const char*>(read.bytes.get()), static_cast<qsizetype>(read.size));
    // Frees the read buffer as soon as it is copied, so that only one copy of the file is held
    // while it is hashed and decoded.
    read.bytes.reset();
    d.sha256 = sha256Hex(bytes);
    // Bytes that were already archived when the run began are neither verified nor decoded. Copies
    // within this same run are not in the set, so the store has to recognise them.
    if (known.contains(d.sha256)) {
        d.known = true;
        return d;
    }
    const QByteArray encoded = QFile::encodeName(path);
    const sealcheck::SealCheckOutcome outcome = sealcheck::CheckRecordBytes(
        std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())),
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())));
    // A seal-check status of 0 counts as verified; the check's line is kept with the record either
    // way.
    const ArchiveVerification verification{QString::fromStdString(outcome.line), outcome.status == 0};
    d.record = DecodeArchiveRecord(bytes, QFileInfo(path).fileName(), verification, d.sha256);
    if (!d.record) d.failure = QStringLiteral("不是格式正確的記錄檔");
    return d;
}

// Estimates the memory a parked record holds: its raw bytes, its position and speed arrays, and 64
// bytes per change. Skipped and known files weigh 0, so they never hold back the decoders. Adding
// and removing use the same function on the same Decoded, which brings pending back to 0.
std::int64_t weight(const Decoded& d) {
    if (!d.record) return 0;
    const ArchiveRecord& r = *d.record;
    return r.bytes.size() +
           static_cast<std::int64_t>(r.positions.size() * sizeof(ArchivePositionHour) +
                                     r.speed.size() * sizeof(ArchiveSpeedMinute) + r.changes.size() * 64);
}
} // namespace

// A named path that is not a folder is listed even if it does not exist; the reader later reports
// it as missing. The sort fixes the order in which files are written.
QStringList FleetRecordFiles(const QStringList& paths) {
    QStringList files;
    for (const QString& p : paths) {
        const QFileInfo info(p);
        if (info.isDir()) {
            QDirIterator it(p, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                if (f.endsWith(QLatin1String(".vdr"), Qt::CaseInsensitive))
                    files << QFileInfo(f).absoluteFilePath();
            }
        } else {
            files << info.absoluteFilePath();
        }
    }
    files.sort();
    files.removeDuplicates();
    return files;
}

FleetImportSummary FleetImportFiles(FleetDatabase& db, const QStringList& files,
                                    const FleetImportOptions& options) {
    QElapsedTimer clock;
    clock.start();
    FleetImportSummary summary;
    summary.files = static_cast<int>(files.size());
    const int total = summary.files;

    // Hashes of all archived records, read once before any thread starts, so decoders can read the
    // set without the mutex. If the query fails, the set is empty and every file is verified and
    // decoded.
    QSet<QByteArray> known;
    {
        QSqlQuery q(db.connection());
        if (q.exec(QStringLiteral("SELECT sha256 FROM records")))
            while (q.next())
                known.insert(q.value(0).toString().toLatin1());
    }

    // For example, jobs 0 on 8 cores with 3 files gives min(8, 3) = 3; with 0 files it gives
    // max(1, 0) = 1, and the loops below do nothing.
    const int jobs =
        std::max(1, std::min(options.jobs > 0 ? options.jobs : QThread::idealThreadCount(), total));
    std::mutex mutex;
    std::condition_variable changed;
    std::map<int, Decoded> ready; // decoded files waiting for the writer, by index
    std::int64_t pending = 0;     // their weight
    // nextToTake is the next index any thread may claim; nextToWrite is the index the writer
    // stores next. Both change only under the mutex.
    int nextToTake = 0;
    int nextToWrite = 0;
    bool stop = false;
    // cancel may be null; the flag is polled rather than waited on.
    const auto cancelled = [&] { return options.cancel && options.cancel->load(); };

    const auto worker = [&] {
        for (;;) {
            int index;
            {
                std::unique_lock lock(mutex);
                // Run ahead of the writer only while the decoded records waiting
                // stay within the memory allowed; the next file to write always goes.
                while (!changed.wait_for(lock, std::chrono::milliseconds(100), [&] {
                    // nextToTake == nextToWrite means the file the writer needs has not been
                    // claimed yet, so it is decoded even above the limit. Without this, the map
                    // could fill with later files while the writer waited forever for that one.
                    return stop || cancelled() || nextToTake >= total || nextToTake == nextToWrite ||
                           pending < options.pendingBytes;
                })) {
                }
                // Returns without claiming an index; a decoder that has already claimed one always
                // finishes it and parks the result.
                if (stop || nextToTake >= total || cancelled()) return;
                index = nextToTake++;
            }
            // Decoding runs outside the lock, so the threads decode in parallel.
            Decoded d = decode(files[index], known);
            std::lock_guard lock(mutex);
            pending += weight(d);
            ready.emplace(index, std::move(d));
            changed.notify_all();
        }
    };
    // This thread writes, and reads and decodes files itself whenever the next
    // file to write is not ready: with N jobs, N - 1 more threads only read and
    // decode, so N threads share the work and none waits while another has it.
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is the first job.
    for (int i = 1; i < jobs; ++i)
        threads.emplace_back(worker);

    // Records are written in batches: one transaction for several records.
    FleetStore store(db);
    // What a batched record added to the summary, so that a failed commit can take it back.
    struct Member {
        QString file;
        bool unverified;
        std::int64_t conflicts;
    };
    std::vector<Member> batch;
    std::int64_t batchBytes = 0;
    QElapsedTimer batchClock; // since the batch's first record
    // On failure, rolls back and undoes each batched record's counts, moving its file to failed
    // with the database error. For example, a batch of 3 imported records, one of them unverified
    // with 2 conflicts, lowers imported by 3, unverified by 1 and conflicts by 2.
    const auto commit = [&] {
        QString error;
        if (store.commitBatch(&error)) {
            batch.clear();
            batchBytes = 0;
            return;
        }
        store.rollbackBatch();
        for (const Member& m : batch) {
            --summary.imported;
            if (m.unverified) --summary.unverified;
            summary.conflicts -= m.conflicts;
            summary.failed.push_back({m.file, QStringLiteral("資料庫寫入失敗：%1").arg(error)});
        }
        batch.clear();
        batchBytes = 0;
    };
    while (nextToWrite < total) {
        Decoded d;
        bool have = false;
        {
            std::unique_lock lock(mutex);
            for (;;) {
                // Only the exact next index is taken, so records are stored in file order whatever
                // order the decoders finish in.
                const auto it = ready.find(nextToWrite);
                if (it != ready.end()) {
                    d = std::move(it->second);
                    ready.erase(it);
                    pending -= weight(d);
                    have = true;
                    break;
                }
                // The writer decodes under the same rule as the decoders. When the next file is
                // claimed but not yet parked and the limit allows it, the writer decodes a later
                // file meanwhile.
                if (!cancelled() && nextToTake < total &&
                    (nextToTake == nextToWrite || pending < options.pendingBytes)) {
                    const int index = nextToTake++;
                    lock.unlock();
                    Decoded own = decode(files[index], known);
                    lock.lock();
                    pending += weight(own);
                    // Parked like any decoder's result, so a later pass of the loop finds it once
                    // it becomes the next index.
                    ready.emplace(index, std::move(own));
                    changed.notify_all();
                    continue;
                }
                // After a cancel, a file already claimed is still awaited and written; the loop
                // ends only when no thread holds the next file.
                if (cancelled() && nextToTake <= nextToWrite) break; // cancelled before this file was taken
                // A cancel set from another thread wakes nobody: look again now and then.
                changed.wait_for(lock, std::chrono::milliseconds(100));
            }
        }
        // have is false only after a cancel.
        if (!have) break;
        const QString& file = files[nextToWrite];
        // Counts the bytes of every file read, including known and failed ones; a failed read adds
        // 0.
        summary.bytes += d.bytes;
        if (d.known) {
            ++summary.already;
        } else if (!d.record) {
            summary.failed.push_back({file, d.failure});
        } else {
            QString error;
            // beginBatch is called before every store; if it fails, the file is reported with its
            // error and nothing is stored.
            const FleetStoreResult r =
                store.beginBatch(&error) ? store.store(*d.record) : FleetStoreResult{false, false, 0, error};
            if (!r.ok) {
                summary.failed.push_back({file, QStringLiteral("資料庫寫入失敗：%1").arg(r.error)});
            } else if (r.already) {
                ++summary.already;
            } else {
                ++summary.imported;
                summary.conflicts += r.conflicts;
                if (!d.record->verification.ok) ++summary.unverified;
                // The batch's age runs from its first record, not from its last.
                if (batch.empty()) batchClock.start();
                batch.push_back({file, !d.record->verification.ok, r.conflicts});
                batchBytes += d.record->bytes.size();
            }
        }
        {
            std::lock_guard lock(mutex);
            // Advancing under the lock and notifying lets decoders that were held back by the
            // limit re-check the next file.
            ++nextToWrite;
            changed.notify_all();
        }
        // Checked only after a file, so a batch older than 1000 ms commits when the next file
        // arrives. A batch commits at 32 records, 64 MiB or 1000 ms, whichever comes first.
        if (store.inBatch() &&
            (batch.size() >= kBatchRecords || batchBytes >= kBatchBytes || batchClock.elapsed() >= kBatchMs))
            commit();
        if (options.progress)
            options.progress({nextToWrite, total, file, summary.bytes, clock.elapsed() / 1000.0});
    }
    // The last partial batch is committed before the decoders are stopped.
    if (store.inBatch()) commit();
    {
        std::lock_guard lock(mutex);
        // stop wakes decoders that are waiting on the limit, so that join can return.
        stop = true;
        changed.notify_all();
    }
    for (std::thread& t : threads)
        t.join();
    // Reports true only when the writer left early; a cancel raised after the last file was
    // written still reports false.
    summary.cancelled = nextToWrite < total;
    summary.seconds = clock.elapsed() / 1000.0;
    return summary;
}
