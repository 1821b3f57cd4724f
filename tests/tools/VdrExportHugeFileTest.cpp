// VdrExport on a file far larger than memory whose header declares a 3.75 GB
// block: a clear refusal and exit status 1, never a crash.
#include "fixtures/LyingRecordFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
TEST(VdrExportHugeFile, SparseFileWithALyingHeaderIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("huge.vdr"));
    ASSERT_TRUE(WriteLyingRecordFile(path, qint64{30} << 30));

    QProcess p;
    p.start(QStringLiteral(VDREXPORT_BIN), {path});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(p.readAllStandardError(),
              QByteArray("VdrExport: huge.vdr: larger than any record file (over 256 MiB), not read\n"));
    const QJsonObject doc = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    EXPECT_FALSE(doc.value("loaded").toBool(true));
}
} // namespace
