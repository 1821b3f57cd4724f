/*
 * Parses the report command's arguments, opens the archive, builds the driver view for the one
 * identity and writes it as a PDF, telling every outcome on err. Argument mistakes return
 * kFleetExitUsage before anything is opened. A missing graphical application, an unknown driver or
 * an unwritable PDF give kFleetExitSomeFailed, and an archive that will not open gives
 * kFleetExitNoDatabase.
 */
#include "tools/vdrfleet/FleetReportCommand.h"

#include "fleet/db/FleetDatabase.h"
#include "fleet/ui/DriverReport.h"
#include "tools/vdrfleet/FleetCommands.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>

namespace {
// Prints the reason, then the synopsis, so every argument error ends with the same usage text and
// status.
int usage(std::FILE* err, const QString& why) {
    std::fprintf(err, "VdrFleet: %s\n", why.toLocal8Bit().constData());
    std::fputs("Usage: VdrFleet report [--db URL] ID [--from yyyy-mm-dd] [--to yyyy-mm-dd] [--limit KMH] "
               "--pdf OUT.pdf\n",
               err);
    return kFleetExitUsage;
}
} // namespace

int RunFleetReport(const QStringList& args, std::FILE* err) {
    QString db, from, to, pdf;
    std::optional<int> limit;
    QStringList positional;
    // Options and the identity may come in any order, and a repeated option keeps its last value.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            positional << a;
            continue;
        }
        // Any option takes the next argument as its value without checking it, so "--db --pdf"
        // sets db to "--pdf".
        if (i + 1 >= args.size()) return usage(err, QStringLiteral("%1 needs a value").arg(a));
        const QString& v = args[++i];
        if (a == QLatin1String("--db"))
            db = v;
        else if (a == QLatin1String("--from"))
            from = v;
        else if (a == QLatin1String("--to"))
            to = v;
        else if (a == QLatin1String("--pdf"))
            pdf = v;
        else if (a == QLatin1String("--limit")) {
            bool ok = false;
            // Zero is accepted. Without --limit, the configured speed limit setting is used below.
            limit = v.toInt(&ok);
            if (!ok || *limit < 0)
                return usage(err, QStringLiteral("--limit: not a valid number: %1").arg(v));
        } else
            return usage(err, QStringLiteral("unknown option %1").arg(a));
    }
    if (positional.size() != 1) return usage(err, QStringLiteral("report takes one identity"));
    if (pdf.isEmpty()) return usage(err, QStringLiteral("report needs --pdf OUT.pdf"));
    std::optional<std::int64_t> fromDay, toDay;
    // The assignment inside the test keeps the parsed day. A bad day text stops here, while an
    // empty one leaves that bound open.
    if (!from.isEmpty() && !(fromDay = ArchiveDayFromText(from)))
        return usage(err, QStringLiteral("days are written yyyy-mm-dd"));
    if (!to.isEmpty() && !(toDay = ArchiveDayFromText(to)))
        return usage(err, QStringLiteral("days are written yyyy-mm-dd"));
    // Checked before the archive is opened, so a console-only application fails without touching
    // the database.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        std::fputs("VdrFleet: the report needs a graphical application object\n", err);
        return kFleetExitSomeFailed;
    }

    FleetDatabase database;
    QString error;
    const QString address = db.isEmpty() ? FleetDatabase::ConfiguredAddress() : db;
    if (!database.open(address, &error)) {
        std::fprintf(err, "VdrFleet: cannot open the archive %s: %s\n", address.toUtf8().constData(),
                     error.toUtf8().constData());
        return kFleetExitNoDatabase;
    }
    const std::optional<FleetDriverView> view =
        FleetDriverViewOf(database, positional[0], fromDay, toDay, limit.value_or(FleetSpeedLimitSetting()));
    if (!view) {
        std::fprintf(err, "VdrFleet: no driver %s in the archive\n", positional[0].toUtf8().constData());
        return kFleetExitSomeFailed;
    }
    const int pages = WriteDriverReportPdf(pdf, {*view, QDateTime::currentDateTime()});
    if (pages <= 0) {
        std::fprintf(err, "VdrFleet: cannot write %s\n", QFile::encodeName(pdf).constData());
        return kFleetExitSomeFailed;
    }
    // The success line also goes to err, because this command has no out stream.
    std::fprintf(err, "VdrFleet: %d pages written to %s\n", pages, QFile::encodeName(pdf).constData());
    return kFleetExitDone;
}
