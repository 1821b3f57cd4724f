// The export document made in pieces on several threads is the document
// written by one thread, and VdrExport (which also decodes on two threads
// beside its check of the signature) writes the same document.
#include "analysis/RecordModels.h"
#include "fixtures/DriverActivityBuilder.h"
#include "fixtures/MaximalRecord.h"
#include "fixtures/VdrFileBuilder.h"
#include "recordfile/TVDR.h"
#include "tools/vdrexport/ExportSections.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {
// More driver changes, position hours and days than the export puts in one
// piece each, so that its pieces wrap around the ones made ahead.
QByteArray record() {
    DriverActivityBuilder drivers;
    for (int i = 0; i < 5000; ++i)
        drivers.add(QStringLiteral("D%1").arg(i % 7, 9, 10, QLatin1Char('0')),
                    QStringLiteral("駕駛%1").arg(i % 7),
                    DriverActivityBuilder::Activity(static_cast<char>('1' + i % 4)),
                    MaximalRecordStart() + qint64(i) * DateTimeValue::kMsPerMinute * 11);
    return VdrFileBuilder()
        .add(kBlockEventsAndFaults, FullEventsBlock())
        .add(kBlockTechnicalData, FullTechBlock(20))
        .add(kBlockDriverActivity, drivers.bytes())
        .add(kBlockDetailedSpeed, FullSpeedBlock(3000))
        .add(kBlockGpsPositions, FullGpsBlock(24 * 12 + 7))
        .bytes();
}

QByteArray document(const QByteArray& bytes, const QStringList& only, int threads) {
    TVDR vdr;
    auto owned = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(bytes.size()));
    std::memcpy(owned.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    EXPECT_TRUE(vdr.LoadBytes(std::move(owned), static_cast<std::size_t>(bytes.size())));
    RecordModels models;
    models.AnalyseAll(vdr);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        JsonWriter out(buffer);
        EXPECT_TRUE(
            WriteExportDocument(out, QStringLiteral("pieces.vdr"), &vdr, models, {}, only, nullptr, threads));
    }
    return buffer.data();
}
} // namespace

TEST(ExportPieces, ThreadsWriteTheTextOfOneThread) {
    const QByteArray bytes = record();
    for (const QStringList& only :
         {QStringList{}, QStringList{QStringLiteral("map"), QStringLiteral("driverAll")},
          QStringList{QStringLiteral("plate")}}) {
        const QByteArray one = document(bytes, only, 0);
        ASSERT_TRUE(QJsonDocument::fromJson(one).isObject());
        for (int threads : {1, 2, 5})
            EXPECT_EQ(document(bytes, only, threads), one) << only.join(u',').toStdString() << " " << threads;
    }
}

TEST(ExportPieces, VdrExportWritesTheDocumentOfTheLoadingRunStages) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/pieces.vdr");
    const QByteArray bytes = record();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    QProcess p;
    p.start(QStringLiteral(VDREXPORT_BIN), {path});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    QJsonObject fromTool = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    QJsonObject inProcess = QJsonDocument::fromJson(document(bytes, {}, 0)).object();
    // The file is not signed; what the check says of it is tested elsewhere.
    EXPECT_FALSE(fromTool.take(QStringLiteral("verified")).toObject().value("ok").toBool(true));
    inProcess.remove(QStringLiteral("verified"));
    ASSERT_EQ(fromTool.keys(), inProcess.keys());
    for (const QString& key : inProcess.keys())
        EXPECT_EQ(fromTool.value(key), inProcess.value(key)) << key.toStdString();
}
