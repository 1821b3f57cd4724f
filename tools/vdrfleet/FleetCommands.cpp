#include "tools/vdrfleet/FleetCommands.h"
#include "tools/vdrfleet/FleetReportCommand.h"

#include "fleet/db/FleetDatabase.h"
#include "fleet/db/FleetDriverMinutes.h"
#include "fleet/db/FleetImport.h"
#include "fleet/db/FleetQueries.h"
#include "tools/vdrexport/JsonWriter.h"

#include <QFile>
#include <QIODevice>
#include <cmath>
#include <unistd.h>

namespace {
const char* const kUsage =
    "Usage: VdrFleet COMMAND [--db URL] ...\n"
    "  import [--db URL] [--jobs N] PATH...     import record files (folders are searched for *.vdr)\n"
    "  vehicles [--db URL]                      the vehicles in the archive\n"
    "  drivers [--db URL]                       the drivers in the archive\n"
    "  driver [--db URL] ID [--from yyyy-mm-dd] [--to yyyy-mm-dd] [--limit KMH]\n"
    "                                           a driver's days across vehicles\n"
    "  vehicle [--db URL] PLATE [--from yyyy-mm-dd] [--to yyyy-mm-dd]\n"
    "                                           a vehicle's days and the days without a record\n"
    "  record [--db URL] SHA256 OUT.vdr         write a stored record back\n"
    "  report [--db URL] ID [--from yyyy-mm-dd] [--to yyyy-mm-dd] --pdf OUT.pdf\n"
    "                                           the printed driver report\n"
    "URL: an SQLite file, or postgresql://user@host:port/dbname (default: the settings' FleetDatabase,\n"
    "else the archive in the user's data folder).\n";

int usage(std::FILE* err, const QString& why = QString()) {
    if (!why.isEmpty()) std::fprintf(err, "VdrFleet: %s\n", why.toLocal8Bit().constData());
    std::fputs(kUsage, err);
    return kFleetExitUsage;
}

// The options every command takes, and its positional arguments.
struct Parsed {
    QString db;
    QStringList positional;
    QString from, to;
    std::optional<int> limit;
    std::optional<int> jobs;
};

std::optional<Parsed> parse(const QStringList& args, const QStringList& allowed, QString& why) {
    Parsed p;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            p.positional << a;
            continue;
        }
        if (!allowed.contains(a)) {
            why = QStringLiteral("unknown option %1").arg(a);
            return std::nullopt;
        }
        if (++i >= args.size()) {
            why = QStringLiteral("%1 needs a value").arg(a);
            return std::nullopt;
        }
        const QString& v = args[i];
        bool ok = true;
        if (a == QLatin1String("--db"))
            p.db = v;
        else if (a == QLatin1String("--from"))
            p.from = v;
        else if (a == QLatin1String("--to"))
            p.to = v;
        else if (a == QLatin1String("--limit"))
            p.limit = v.toInt(&ok);
        else if (a == QLatin1String("--jobs"))
            p.jobs = v.toInt(&ok);
        if (!ok || (a == QLatin1String("--jobs") && *p.jobs < 1) ||
            (a == QLatin1String("--limit") && *p.limit < 0)) {
            why = QStringLiteral("%1: not a valid number: %2").arg(a, v);
            return std::nullopt;
        }
    }
    return p;
}

std::optional<std::optional<std::int64_t>> day(const QString& text) {
    if (text.isEmpty()) return std::optional<std::int64_t>();
    const std::optional<std::int64_t> d = ArchiveDayFromText(text);
    if (!d) return std::nullopt;
    return d;
}

double tenths(double metres) {
    return std::round(metres * 10.0) / 10.0;
}

void dayOrNull(JsonWriter& json, const std::optional<std::int64_t>& d) {
    if (d)
        json.value(ArchiveDayText(*d * kArchiveSecondsPerDay));
    else
        json.null();
}

void strings(JsonWriter& json, const QStringList& list) {
    json.beginArray();
    for (const QString& s : list)
        json.value(s);
    json.endArray();
}

class Progress {
  public:
    explicit Progress(std::FILE* err) : mErr(err), mTerminal(isatty(fileno(err)) != 0) {}
    void operator()(const FleetImportProgress& p) {
        const double mb = p.bytes / 1048576.0;
        const double rate = p.seconds > 0 ? mb / p.seconds : 0.0;
        if (mTerminal) {
            constexpr int kWidth = 30;
            const int filled = p.total > 0 ? p.done * kWidth / p.total : kWidth;
            std::fprintf(mErr, "\r[%s%s] %d/%d files  %.1f MB/s ", QByteArray(filled, '#').constData(),
                         QByteArray(kWidth - filled, '.').constData(), p.done, p.total, rate);
            if (p.done == p.total) std::fputc('\n', mErr);
        } else {
            std::fprintf(mErr, "%d/%d %s (%.1f MB/s)\n", p.done, p.total,
                         QFile::encodeName(p.file).constData(), rate);
        }
        std::fflush(mErr);
    }

  private:
    std::FILE* mErr;
    bool mTerminal;
};

int import(FleetDatabase& db, const Parsed& p, JsonWriter& json, std::FILE* err) {
    const QStringList files = FleetRecordFiles(p.positional);
    FleetImportOptions options;
    options.jobs = p.jobs.value_or(0);
    Progress progress(err);
    options.progress = [&progress](const FleetImportProgress& pr) { progress(pr); };
    const FleetImportSummary s = FleetImportFiles(db, files, options);
    for (const FleetImportFailure& f : s.failed)
        std::fprintf(err, "VdrFleet: %s: %s\n", QFile::encodeName(f.file).constData(),
                     f.reason.toUtf8().constData());
    json.beginObject();
    json.key("files");
    json.value(s.files);
    json.key("imported");
    json.value(s.imported);
    json.key("already");
    json.value(s.already);
    json.key("failed");
    json.beginArray();
    for (const FleetImportFailure& f : s.failed) {
        json.beginObject();
        json.key("file");
        json.value(f.file);
        json.key("reason");
        json.value(f.reason);
        json.endObject();
    }
    json.endArray();
    json.key("unverified");
    json.value(s.unverified);
    json.key("conflicts");
    json.value(s.conflicts);
    json.key("seconds");
    json.value(std::round(s.seconds * 1000.0) / 1000.0);
    json.endObject();
    return s.failed.empty() && s.files > 0 ? kFleetExitDone : kFleetExitSomeFailed;
}

int vehicles(FleetDatabase& db, JsonWriter& json) {
    json.beginArray();
    for (const FleetVehicle& v : FleetVehicles(db)) {
        json.beginObject();
        json.key("plate");
        json.value(v.plate);
        json.key("records");
        json.value(v.records);
        json.key("first");
        dayOrNull(json, v.first);
        json.key("last");
        dayOrNull(json, v.last);
        json.key("days");
        json.value(v.days);
        json.key("unverified");
        json.value(v.unverified);
        json.endObject();
    }
    json.endArray();
    return kFleetExitDone;
}

int drivers(FleetDatabase& db, JsonWriter& json) {
    json.beginArray();
    for (const FleetDriver& d : FleetDrivers(db)) {
        json.beginObject();
        json.key("id");
        json.value(d.identity);
        json.key("name");
        json.value(d.name);
        json.key("vehicles");
        strings(json, d.vehicles);
        json.key("first");
        dayOrNull(json, d.first ? std::optional<std::int64_t>(ArchiveDay(*d.first)) : std::nullopt);
        json.key("last");
        dayOrNull(json, d.last ? std::optional<std::int64_t>(ArchiveDay(*d.last)) : std::nullopt);
        json.endObject();
    }
    json.endArray();
    return kFleetExitDone;
}

void records(JsonWriter& json, const std::vector<FleetRecordInfo>& records) {
    json.beginArray();
    for (const FleetRecordInfo& r : records) {
        json.beginObject();
        json.key("sha256");
        json.value(QString::fromLatin1(r.sha256));
        json.key("file");
        json.value(r.fileName);
        json.key("plate");
        json.value(r.plate);
        json.key("verified");
        json.value(r.verified);
        json.key("verification");
        json.value(r.verifyLine);
        json.endObject();
    }
    json.endArray();
}

int driver(FleetDatabase& db, const Parsed& p, JsonWriter& json, std::FILE* err) {
    if (p.positional.size() != 1) return usage(err, QStringLiteral("driver takes one identity"));
    const auto from = day(p.from), to = day(p.to);
    if (!from || !to) return usage(err, QStringLiteral("days are written yyyy-mm-dd"));
    const std::optional<FleetDriverReport> r =
        FleetDriverDays(db, p.positional[0], *from, *to, p.limit.value_or(FleetSpeedLimitSetting()));
    if (!r) {
        std::fprintf(err, "VdrFleet: no driver %s in the archive\n", p.positional[0].toUtf8().constData());
        return kFleetExitSomeFailed;
    }
    json.beginObject();
    json.key("id");
    json.value(r->identity);
    json.key("name");
    json.value(r->name);
    json.key("from");
    json.value(ArchiveDayText(r->fromDay * kArchiveSecondsPerDay));
    json.key("to");
    json.value(ArchiveDayText(r->toDay * kArchiveSecondsPerDay));
    json.key("limit");
    json.value(r->limitKmh);
    json.key("days");
    json.beginArray();
    for (const DriverDay& d : r->period.days) {
        json.beginObject();
        json.key("day");
        json.value(ArchiveDayText(d.day * kArchiveSecondsPerDay));
        json.key("drivingSeconds");
        json.value(d.drivingSeconds);
        json.key("stoppedSeconds");
        json.value(d.stoppedSeconds);
        json.key("standbySeconds");
        json.value(d.standbySeconds);
        json.key("restSeconds");
        json.value(d.restSeconds);
        json.key("longestContinuousDrivingSeconds");
        json.value(d.longestContinuousDrivingSeconds);
        json.key("vehicles");
        strings(json, d.vehicles);
        json.key("metres");
        json.value(tenths(d.metres));
        json.key("maxSpeed");
        json.value(d.maxSpeed);
        json.key("overLimitSeconds");
        json.value(d.overLimitSeconds());
        json.endObject();
    }
    json.endArray();
    json.key("fourHours");
    json.beginArray();
    for (const FourHourStretch& f : r->period.fourHours) {
        json.beginObject();
        json.key("at");
        json.value(ArchiveTimeText(f.at));
        json.key("vehicle");
        json.value(f.vehicle);
        json.key("continuousDrivingSeconds");
        json.value(f.continuousDrivingSeconds);
        json.endObject();
    }
    json.endArray();
    json.key("records");
    records(json, r->records);
    json.endObject();
    return kFleetExitDone;
}

int vehicle(FleetDatabase& db, const Parsed& p, JsonWriter& json, std::FILE* err) {
    if (p.positional.size() != 1) return usage(err, QStringLiteral("vehicle takes one plate"));
    const auto from = day(p.from), to = day(p.to);
    if (!from || !to) return usage(err, QStringLiteral("days are written yyyy-mm-dd"));
    const std::optional<FleetVehicleReport> r = FleetVehicleDays(db, p.positional[0], *from, *to);
    if (!r) {
        std::fprintf(err, "VdrFleet: no vehicle %s in the archive\n", p.positional[0].toUtf8().constData());
        return kFleetExitSomeFailed;
    }
    json.beginObject();
    json.key("plate");
    json.value(r->plate);
    json.key("from");
    json.value(ArchiveDayText(r->fromDay * kArchiveSecondsPerDay));
    json.key("to");
    json.value(ArchiveDayText(r->toDay * kArchiveSecondsPerDay));
    json.key("days");
    json.beginArray();
    for (const FleetVehicleDay& d : r->days) {
        json.beginObject();
        json.key("day");
        json.value(ArchiveDayText(d.day * kArchiveSecondsPerDay));
        json.key("metres");
        json.value(tenths(d.metres));
        json.key("drivingSeconds");
        json.value(d.drivingSeconds);
        json.key("drivers");
        strings(json, d.drivers);
        json.key("maxSpeed");
        json.value(d.maxSpeed);
        json.key("events");
        json.value(d.events);
        json.endObject();
    }
    json.endArray();
    json.key("gaps");
    json.beginArray();
    for (const std::int64_t g : r->gaps)
        json.value(ArchiveDayText(g * kArchiveSecondsPerDay));
    json.endArray();
    json.endObject();
    return kFleetExitDone;
}

int record(FleetDatabase& db, const Parsed& p, std::FILE* err) {
    if (p.positional.size() != 2)
        return usage(err, QStringLiteral("record takes a SHA-256 and an output file"));
    const std::optional<QByteArray> bytes = FleetRecordBytes(db, p.positional[0].toLatin1());
    if (!bytes) {
        std::fprintf(err, "VdrFleet: no record %s in the archive\n", p.positional[0].toUtf8().constData());
        return kFleetExitSomeFailed;
    }
    QFile f(p.positional[1]);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(*bytes) != bytes->size() ||
        !f.flush()) {
        std::fprintf(err, "VdrFleet: cannot write %s\n", QFile::encodeName(p.positional[1]).constData());
        return kFleetExitSomeFailed;
    }
    return kFleetExitDone;
}
} // namespace

int RunVdrFleet(const QStringList& args, QIODevice& out, std::FILE* err) {
    if (args.isEmpty()) return usage(err);
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        out.write(kUsage);
        return kFleetExitDone;
    }
    const QString command = args.first();
    if (command == QLatin1String("report")) return RunFleetReport(args.mid(1), err);
    static const QStringList commands = {QStringLiteral("import"),  QStringLiteral("vehicles"),
                                         QStringLiteral("drivers"), QStringLiteral("driver"),
                                         QStringLiteral("vehicle"), QStringLiteral("record")};
    if (!commands.contains(command)) return usage(err, QStringLiteral("unknown command %1").arg(command));
    QStringList allowed{QStringLiteral("--db")};
    if (command == QLatin1String("import")) allowed << QStringLiteral("--jobs");
    if (command == QLatin1String("driver") || command == QLatin1String("vehicle"))
        allowed << QStringLiteral("--from") << QStringLiteral("--to");
    if (command == QLatin1String("driver")) allowed << QStringLiteral("--limit");
    QString why;
    const std::optional<Parsed> p = parse(args.mid(1), allowed, why);
    if (!p) return usage(err, why);
    if (command == QLatin1String("import") && p->positional.isEmpty())
        return usage(err, QStringLiteral("import needs a file or folder"));
    if ((command == QLatin1String("vehicles") || command == QLatin1String("drivers")) &&
        !p->positional.isEmpty())
        return usage(err, QStringLiteral("%1 takes no arguments").arg(command));

    FleetDatabase db;
    QString error;
    const QString address = p->db.isEmpty() ? FleetDatabase::ConfiguredAddress() : p->db;
    if (!db.open(address, &error)) {
        std::fprintf(err, "VdrFleet: cannot open the archive %s: %s\n", address.toUtf8().constData(),
                     error.toUtf8().constData());
        return kFleetExitNoDatabase;
    }
    JsonWriter json(out);
    int status = kFleetExitDone;
    if (command == QLatin1String("import"))
        status = import(db, *p, json, err);
    else if (command == QLatin1String("vehicles"))
        status = vehicles(db, json);
    else if (command == QLatin1String("drivers"))
        status = drivers(db, json);
    else if (command == QLatin1String("driver"))
        status = driver(db, *p, json, err);
    else if (command == QLatin1String("vehicle"))
        status = vehicle(db, *p, json, err);
    else
        status = record(db, *p, err);
    if (!json.flush() || out.write("\n") != 1) {
        std::fputs("VdrFleet: the output could not be written\n", err);
        return kFleetExitSomeFailed;
    }
    return status;
}
