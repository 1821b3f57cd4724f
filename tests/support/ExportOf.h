#pragma once
// Runs the export of a file built in memory, as VdrExport would: loads it,
// decodes it with the loading run's stages, writes the chosen keys and reads
// the document back.
#include "analysis/RecordModels.h"
#include "fixtures/VdrFileBuilder.h"
#include "tools/vdrexport/ExportSections.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

inline QJsonObject ExportOf(const QStringList& keys, const VdrFileBuilder& file, const ExportOptions& options = {}) {
    TVDR vdr;
    EXPECT_TRUE(file.loadInto(vdr));
    RecordModels models;
    models.AnalyseAll(vdr);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    JsonWriter out(buffer);
    EXPECT_TRUE(WriteExportDocument(out, QStringLiteral("test.vdr"), &vdr, models, options, keys));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(buffer.data(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object();
}
