/*
 * Edits the archive settings. Load fills the fields from the configured address, and Address takes
 * the SQLite path or the PostgreSQL text, whichever radio button is checked. B4TestClick and
 * B4OKClick both start from that text: the test opens a FleetDatabase only to show the outcome,
 * while OK parses the address, writes its parsed text and the auto-import flag to the settings,
 * and accepts. ApplyPassword runs first in both, so a PostgreSQL connection opened later in this
 * process can find the typed password.
 */
#include "fleet/ui/FleetSettingsDialog.h"

#include "common/ui/Fonts.h"
#include "fleet/db/FleetDatabase.h"
#include "fleet/ui/FleetImportWindow.h"
#include "settings/Tools.h"
#include "settings/ui/MessageBoxes.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

namespace {
// Settings key of the archive address, under kSettingsSection.
const QString kAddressKey = QStringLiteral("FleetDatabase");
}

FleetSettingsDialog::FleetSettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfFleetSettings"));
    setWindowTitle(QStringLiteral("資料庫設定"));
    setFont(ProgramFont(9));
    auto* grid = new QGridLayout(this);
    RB4Sqlite = new QRadioButton(QStringLiteral("SQLite 檔案"), this);
    RB4Sqlite->setObjectName(QStringLiteral("RB4Sqlite"));
    E4SqlitePath = new QLineEdit(this);
    E4SqlitePath->setObjectName(QStringLiteral("E4SqlitePath"));
    E4SqlitePath->setMinimumWidth(420);
    B4Browse = new QPushButton(QStringLiteral("瀏覽…"), this);
    B4Browse->setObjectName(QStringLiteral("B4Browse"));
    RB4Postgres = new QRadioButton(QStringLiteral("PostgreSQL 伺服器"), this);
    RB4Postgres->setObjectName(QStringLiteral("RB4Postgres"));
    E4PostgresAddress = new QLineEdit(this);
    E4PostgresAddress->setObjectName(QStringLiteral("E4PostgresAddress"));
    E4PostgresAddress->setPlaceholderText(QStringLiteral("postgresql://user@host:5432/dbname"));
    E4Password = new QLineEdit(this);
    E4Password->setObjectName(QStringLiteral("E4Password"));
    E4Password->setEchoMode(QLineEdit::Password);
    E4Password->setPlaceholderText(QStringLiteral("空白：使用伺服器的密碼檔 (~/.pgpass)"));
    B4Test = new QPushButton(QStringLiteral("測試連線"), this);
    B4Test->setObjectName(QStringLiteral("B4Test"));
    L4TestResult = new QLabel(this);
    L4TestResult->setObjectName(QStringLiteral("L4TestResult"));
    L4TestResult->setWordWrap(true);
    L4TestResult->setTextFormat(Qt::PlainText);
    CB4AutoImport = new QCheckBox(QStringLiteral("下載後自動匯入"), this);
    CB4AutoImport->setObjectName(QStringLiteral("CB4AutoImport"));
    B4OK = new QPushButton(QStringLiteral("確定"), this);
    B4OK->setObjectName(QStringLiteral("B4OK"));
    B4Cancel = new QPushButton(QStringLiteral("取消"), this);
    B4Cancel->setObjectName(QStringLiteral("B4Cancel"));

    grid->addWidget(RB4Sqlite, 0, 0);
    grid->addWidget(E4SqlitePath, 0, 1);
    grid->addWidget(B4Browse, 0, 2);
    grid->addWidget(RB4Postgres, 1, 0);
    grid->addWidget(E4PostgresAddress, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("密碼（不寫入設定檔）"), this), 2, 0);
    grid->addWidget(E4Password, 2, 1, 1, 2);
    grid->addWidget(B4Test, 3, 0);
    grid->addWidget(L4TestResult, 3, 1, 1, 2);
    grid->addWidget(CB4AutoImport, 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(B4OK);
    buttons->addWidget(B4Cancel);
    grid->addLayout(buttons, 5, 0, 1, 3);

    connect(B4Browse, &QPushButton::clicked, this, [this] {
        // DontConfirmOverwrite lets an existing database file be picked without an overwrite
        // prompt, while new names are still allowed; a cancelled dialog leaves the fields as they
        // were.
        const QString path = QFileDialog::getSaveFileName(
            this, QStringLiteral("SQLite 檔案"), E4SqlitePath->text(),
            QStringLiteral("SQLite (*.sqlite *.db)"), nullptr, QFileDialog::DontConfirmOverwrite);
        if (!path.isEmpty()) {
            E4SqlitePath->setText(path);
            // Picking a path also selects SQLite, so Address then returns that path.
            RB4Sqlite->setChecked(true);
        }
    });
    connect(B4Test, &QPushButton::clicked, this, &FleetSettingsDialog::B4TestClick);
    connect(B4OK, &QPushButton::clicked, this, &FleetSettingsDialog::B4OKClick);
    connect(B4Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Called last, after every widget it fills exists.
    Load();
}

void FleetSettingsDialog::Load() {
    const QString address = FleetDatabase::ConfiguredAddress();
    const std::optional<FleetAddress> a = FleetAddress::Parse(address);
    // An address that fails to parse counts as SQLite, and its text goes into the path field as it
    // is.
    const bool pg = a && a->kind == FleetAddress::Kind::Postgres;
    RB4Postgres->setChecked(pg);
    RB4Sqlite->setChecked(!pg);
    // With PostgreSQL configured, the SQLite field still gets the default path, so switching to
    // SQLite has a value ready.
    E4SqlitePath->setText(pg ? FleetDatabase::DefaultPath() : address);
    E4PostgresAddress->setText(pg ? address : QString());
    CB4AutoImport->setChecked(FleetAutoImport::Enabled());
    L4TestResult->clear();
}

QString FleetSettingsDialog::Address() const {
    // Surrounding spaces are dropped, so a field holding only spaces yields an empty address.
    return (RB4Postgres->isChecked() ? E4PostgresAddress->text() : E4SqlitePath->text()).trimmed();
}

void FleetSettingsDialog::ApplyPassword() const {
    // For this run only: libpq takes it from the process environment.
    if (RB4Postgres->isChecked() && !E4Password->text().isEmpty())
        qputenv("PGPASSWORD", E4Password->text().toUtf8());
}

bool FleetSettingsDialog::B4TestClick() {
    ApplyPassword();
    // A connection for the test only; nothing is written to the settings.
    FleetDatabase db;
    QString error;
    if (!db.open(Address(), &error)) {
        L4TestResult->setText(QStringLiteral("連線失敗：%1").arg(error));
        return false;
    }
    L4TestResult->setText(
        QStringLiteral("連線成功：%1（資料庫版本 %2）").arg(db.address().text()).arg(db.schemaVersion()));
    return true;
}

void FleetSettingsDialog::B4OKClick() {
    QString error;
    const std::optional<FleetAddress> a = FleetAddress::Parse(Address(), &error);
    // A bad address shows the parse error and keeps the dialog open, with nothing written.
    if (!a) {
        ShowError(QStringLiteral("資料庫位址不正確：%1").arg(error));
        return;
    }
    ApplyPassword();
    // Written as the address's own text: a PostgreSQL address carries no password.
    WriteIniString(QString::fromLatin1(kSettingsSection), kAddressKey, a->text());
    // The auto-import flag is written only after the address, so both are saved together on a
    // valid address.
    FleetAutoImport::SetEnabled(CB4AutoImport->isChecked());
    accept();
}
