#pragma once
// A program folder with a demo fleet's record files and an SQLite archive in it,
// named in the settings as the archive (FleetDatabase in [SET]).
#include "fixtures/DemoFleet.h"
#include "fleet/db/FleetDatabase.h"
#include "fleet/db/FleetImport.h"
#include "fleet/db/FleetQueries.h"
#include "tests/support/ProgramFolderTest.h"

#include <QDir>
#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

class FleetArchiveTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        QDir(dir.path()).mkdir(QStringLiteral("records"));
        for (const DemoFleetRecord& r : MakeDemoFleet(options()))
            files << writeFile(QStringLiteral("records/") + r.fileName, r.bytes);
        database = dir.path() + QStringLiteral("/fleet.sqlite");
        WriteIniString(QString::fromLatin1(kSettingsSection), QStringLiteral("FleetDatabase"), database);
    }
    // Two vehicles, three weeks: six week-long records from 2021-06-07.
    virtual DemoFleetOptions options() const {
        DemoFleetOptions o;
        o.vehicles = 2;
        o.weeks = 3;
        return o;
    }
    FleetImportSummary importAll() {
        FleetDatabase db;
        QString error;
        EXPECT_TRUE(db.open(database, &error)) << error.toStdString();
        return FleetImportFiles(db, files, {});
    }
    int recordCount() {
        FleetDatabase db;
        QString error;
        if (!db.open(database, &error)) return -1;
        return static_cast<int>(FleetRecords(db).size());
    }

    QStringList files;
    QString database;
};
