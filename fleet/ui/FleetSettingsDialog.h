#pragma once
// 資料庫設定: where the archive lives (an SQLite file, or a PostgreSQL server
// named as postgresql://user@host:port/dbname), tried with 測試連線, and the
// setting "下載後自動匯入". The address is written under FleetDatabase in
// [SET]; a PostgreSQL password never is: it comes from the server's own
// password file (~/.pgpass), or is asked here and kept for this run only.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FleetSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FleetSettingsDialog(QWidget* parent = nullptr);

    // Fills the fields from the settings.
    void Load();
    // The address the fields name (empty when incomplete).
    QString Address() const;

    QRadioButton* RB4Sqlite = nullptr;
    QLineEdit* E4SqlitePath = nullptr;
    QPushButton* B4Browse = nullptr;
    QRadioButton* RB4Postgres = nullptr;
    QLineEdit* E4PostgresAddress = nullptr;
    QLineEdit* E4Password = nullptr;
    QPushButton* B4Test = nullptr;
    QLabel* L4TestResult = nullptr;
    QCheckBox* CB4AutoImport = nullptr;
    QPushButton* B4OK = nullptr;
    QPushButton* B4Cancel = nullptr;

  public slots:
    // Opens the archive at the address; the outcome goes into L4TestResult. True when it opened.
    bool B4TestClick();
    void B4OKClick();

  private:
    void ApplyPassword() const;
};
