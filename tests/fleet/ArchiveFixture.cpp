#include "ArchiveFixture.h"

#include "fixtures/DriverActivityBuilder.h"
#include "fixtures/SpeedBuilder.h"
#include "fixtures/TechDataBuilder.h"
#include "fixtures/VdrFileBuilder.h"
#include "fleet/ArchiveRecord.h"
#include "tools/sealsign/RecordSigner.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <gtest/gtest.h>
#include <map>

namespace {
QString readServerAddress(QString& error) {
    QFile f(QStringLiteral(PG_URL_FILE));
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("no PostgreSQL test server: %1 is missing (the test command starts it)")
                    .arg(f.fileName());
        return {};
    }
    return QString::fromUtf8(f.readAll()).trimmed();
}

bool runOnServer(const QString& address, const QString& sql, QString& error) {
    const std::optional<FleetAddress> a = FleetAddress::Parse(address, &error);
    if (!a) return false;
    static std::atomic<int> n{0};
    const QString name = QStringLiteral("test-admin-%1").arg(n++);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(a->host);
        db.setPort(a->port);
        db.setUserName(a->user);
        db.setDatabaseName(a->database);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok) error = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
} // namespace

std::string BackendName(Backend b) {
    return b == Backend::Sqlite ? "SQLite" : "PostgreSQL";
}

TestArchive::TestArchive(Backend backend) : mBackend(backend) {
    if (backend == Backend::Sqlite) {
        mAddress = mDir.filePath(QStringLiteral("archive/fleet.sqlite"));
        return;
    }
    mServer = readServerAddress(mError);
    if (mServer.isEmpty()) return;
    static std::atomic<int> n{0};
    mDatabase = QStringLiteral("fleet_%1_%2").arg(QCoreApplication::applicationPid()).arg(n++);
    if (!runOnServer(mServer, QStringLiteral("CREATE DATABASE %1").arg(mDatabase), mError)) return;
    mAddress = mServer.left(mServer.lastIndexOf(QLatin1Char('/')) + 1) + mDatabase;
}

TestArchive::~TestArchive() {
    if (!mDatabase.isEmpty()) {
        QString ignored;
        runOnServer(mServer, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(mDatabase),
                    ignored);
    }
}

std::unique_ptr<FleetDatabase> TestArchive::open() {
    auto db = std::make_unique<FleetDatabase>();
    if (mAddress.isEmpty() || !db->open(mAddress, &mError)) return nullptr;
    return db;
}

QByteArray TestArchive::content() {
    const std::unique_ptr<FleetDatabase> db = open();
    // A failure is reported here: two archives that fail alike must not pass for equal.
    if (!db) {
        ADD_FAILURE() << "cannot open " << mAddress.toStdString() << ": " << mError.toStdString();
        return "cannot open " + mAddress.toUtf8();
    }
    // clang-format off
    const QStringList queries = {
        "SELECT sha256, file_name, size, verify_line, verified, plate, first_at, last_at FROM records"
        " ORDER BY sha256",
        "SELECT r.sha256, b.code, b.first_at, b.last_at, b.row_count FROM record_blocks b"
        " JOIN records r ON r.id = b.record_id ORDER BY r.sha256, b.code",
        "SELECT r.sha256, p.piece, LENGTH(p.bytes) FROM record_pieces p JOIN records r ON r.id = p.record_id"
        " ORDER BY r.sha256, p.piece",
        "SELECT plate FROM vehicles ORDER BY plate",
        "SELECT identity, name FROM drivers ORDER BY identity",
        "SELECT v.plate, t.at, t.seq, t.identity, t.driver_text, t.activity, r.sha256 FROM activity t"
        " JOIN vehicles v ON v.id = t.vehicle_id JOIN records r ON r.id = t.record_id ORDER BY v.plate, t.at, t.seq",
        "SELECT v.plate, t.hour, t.minutes FROM speed_hours t JOIN vehicles v ON v.id = t.vehicle_id"
        " ORDER BY v.plate, t.hour",
        "SELECT v.plate, t.hour, t.present, t.verified, t.fixes FROM position_hours t"
        " JOIN vehicles v ON v.id = t.vehicle_id ORDER BY v.plate, t.hour",
        "SELECT v.plate, t.start_at, t.is_event, t.code, t.end_at, t.occurrences, r.sha256 FROM events t"
        " JOIN vehicles v ON v.id = t.vehicle_id JOIN records r ON r.id = t.record_id"
        " ORDER BY v.plate, t.start_at, t.is_event, t.code",
        "SELECT v.plate, t.at, t.code FROM control_log t JOIN vehicles v ON v.id = t.vehicle_id"
        " ORDER BY v.plate, t.at, t.code",
    };
    // clang-format on
    // Records by id, to name the record of each speed minute by its SHA-256.
    std::map<qint64, QByteArray> shaOf;
    {
        QSqlQuery q(db->connection());
        if (q.exec(QStringLiteral("SELECT id, sha256 FROM records")))
            while (q.next())
                shaOf[q.value(0).toLongLong()] = q.value(1).toByteArray();
    }
    QByteArray text;
    for (const QString& sql : queries) {
        QSqlQuery q(db->connection());
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return "query failed on " + mAddress.toUtf8();
        }
        text += sql.toUtf8() + '\n';
        const bool speedHours = sql.contains(QLatin1String("speed_hours"));
        while (q.next()) {
            if (speedHours) {
                for (const ArchiveSpeedMinute& m :
                     UnpackSpeedHour(q.value(1).toLongLong(), q.value(2).toByteArray()))
                    text += q.value(0).toByteArray() + '|' + QByteArray::number(qint64(m.minute)) + '|' +
                            QByteArray::number(int(m.verified)) + '|' + shaOf[m.record] + '|' +
                            QByteArray(reinterpret_cast<const char*>(m.speeds.data()), 120).toHex() + '\n';
                continue;
            }
            for (int c = 0; c < q.record().count(); ++c) {
                const QVariant v = q.value(c);
                text += v.isNull()                            ? QByteArray("NULL")
                        : v.typeId() == QMetaType::QByteArray ? v.toByteArray().toHex()
                                                              : v.toString().toUtf8();
                text += '|';
            }
            text += '\n';
        }
    }
    return text;
}

QByteArray SignWithDevelopmentKey(const QByteArray& unsignedRecord) {
    QFile pem(QStringLiteral(DEV_KEY_PEM));
    if (!pem.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = pem.readAll();
    std::string error;
    const std::optional<sealsign::PrivateKey> key = sealsign::PrivateKey::FromPem(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())), error);
    if (!key) return {};
    const auto signedBytes = sealsign::SignVdr(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(unsignedRecord.constData()),
                                      static_cast<std::size_t>(unsignedRecord.size())),
        *key, error);
    if (!signedBytes) return {};
    return QByteArray(reinterpret_cast<const char*>(signedBytes->data()),
                      static_cast<qsizetype>(signedBytes->size()));
}

QByteArray TestRecord(const QString& plate, int day, const std::vector<TestMinute>& minutes,
                      const std::vector<TestChange>& changes, bool sign) {
    TechDataBuilder tech;
    tech.plate = plate;
    SpeedBuilder speed;
    for (const TestMinute& m : minutes)
        speed.minute(2024, 3, day, m.hour, m.minute, 0, SpeedBuilder::Constant(m.kmh));
    DriverActivityBuilder drivers;
    for (const TestChange& c : changes)
        drivers.add(c.identity, QStringLiteral("測試"), DriverActivityBuilder::Activity(c.state),
                    *DateTimeValue::fromParts(2024, 3, day, c.hour, c.minute, 0));
    VdrFileBuilder file;
    file.add(kBlockTechnicalData, tech.bytes());
    if (!changes.empty()) file.add(kBlockDriverActivity, drivers.bytes());
    if (!minutes.empty()) file.add(kBlockDetailedSpeed, speed.bytes());
    const QByteArray bytes = file.bytes();
    return sign ? SignWithDevelopmentKey(bytes) : bytes;
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}
