// 資料庫設定: 測試連線 says whether the archive opens; the address goes into the
// settings file, a PostgreSQL password never does; "下載後自動匯入" is kept.
#include "FleetArchiveFixture.h"

#include "fleet/ui/FleetImportWindow.h"
#include "fleet/ui/FleetSettingsDialog.h"
#include "tests/shell/ModalScript.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using FleetSettings = FleetArchiveTest;

namespace {
QByteArray settingsFileBytes() {
    QFile f(GetExePath() + SettingsFileName());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST_F(FleetSettings, TestConnectionTellsWhetherTheArchiveOpens) {
    FleetSettingsDialog d;
    EXPECT_TRUE(d.RB4Sqlite->isChecked());
    EXPECT_EQ(d.E4SqlitePath->text(), database); // as the settings name it
    const struct {
        bool postgres;
        QString address;
        bool opens;
        QString result;
    } cases[] = {
        {false, dir.path() + QStringLiteral("/new/archive.sqlite"), true, QStringLiteral("連線成功：")},
        {true, QStringLiteral("postgresql://nobody@127.0.0.1:1/none"), false, QStringLiteral("連線失敗：")},
        {true, QStringLiteral("postgresql://nobody:secret@127.0.0.1:1/none"), false,
         QStringLiteral("連線失敗：the address carries a password")},
    };
    for (const auto& c : cases) {
        (c.postgres ? d.RB4Postgres : d.RB4Sqlite)->setChecked(true);
        (c.postgres ? d.E4PostgresAddress : d.E4SqlitePath)->setText(c.address);
        QTest::mouseClick(d.B4Test, Qt::LeftButton);
        EXPECT_TRUE(d.L4TestResult->text().startsWith(c.result)) << d.L4TestResult->text().toStdString();
        EXPECT_EQ(d.B4TestClick(), c.opens);
    }
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/new/archive.sqlite")));
}

TEST_F(FleetSettings, AddressIsSavedAndNoPasswordEverIs) {
    FleetSettingsDialog d;
    d.RB4Postgres->setChecked(true);
    // A password inside the address is refused; one typed in its field is not saved.
    d.E4PostgresAddress->setText(QStringLiteral("postgresql://fleet:Geheim42@db.example:5433/archive"));
    {
        ModalScript script;
        script.answer(QMessageBox::Ok);
        script.start();
        QTest::mouseClick(d.B4OK, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 5000));
        EXPECT_TRUE(script.messages().value(0).startsWith(QStringLiteral("error:資料庫位址不正確")));
    }
    EXPECT_EQ(FleetDatabase::ConfiguredAddress(), database);

    d.E4PostgresAddress->setText(QStringLiteral("postgresql://fleet@db.example:5433/archive"));
    d.E4Password->setText(QStringLiteral("Geheim42"));
    d.CB4AutoImport->setChecked(true);
    QTest::mouseClick(d.B4OK, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(FleetDatabase::ConfiguredAddress(),
              QStringLiteral("postgresql://fleet@db.example:5433/archive"));
    EXPECT_TRUE(FleetAutoImport::Enabled());
    const QByteArray file = settingsFileBytes();
    EXPECT_TRUE(file.contains("FleetDatabase=postgresql://fleet@db.example:5433/archive"))
        << file.toStdString();
    EXPECT_FALSE(file.contains("Geheim42"));

    // Opened again, the dialog shows what was saved, the password field empty.
    FleetSettingsDialog again;
    EXPECT_TRUE(again.RB4Postgres->isChecked());
    EXPECT_EQ(again.E4PostgresAddress->text(), QStringLiteral("postgresql://fleet@db.example:5433/archive"));
    EXPECT_TRUE(again.E4Password->text().isEmpty());
    EXPECT_TRUE(again.CB4AutoImport->isChecked());
}

TEST_F(FleetSettings, AutomaticImportIsOffByDefault) {
    EXPECT_FALSE(FleetAutoImport::Enabled());
    FleetAutoImport imports;
    EXPECT_FALSE(imports.ImportIfEnabled(files[0]));
    imports.Wait();
    EXPECT_EQ(recordCount(), 0);
}
