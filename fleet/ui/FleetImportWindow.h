#pragma once
// The import's progress window: a bar, the files done of the total, the file
// just finished, and 取消, which stops after the file in hand; at the end a
// summary (imported, already there, failed with their reasons, unverified).
// The import runs off the window thread on a connection of its own, so the
// window stays responsive; closing it while the import runs asks whether to
// stop the import.
#include "fleet/db/FleetImport.h"

#include <QDialog>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;

class FleetImportWindow : public QDialog {
    Q_OBJECT
  public:
    explicit FleetImportWindow(QWidget* parent = nullptr);
    ~FleetImportWindow() override;

    // Starts importing the files into the archive at the address; false when an
    // import is already running.
    bool Start(const QString& address, const QStringList& files, int jobs = 0);
    bool IsRunning() const { return mThread != nullptr; }
    // 取消 was clicked (or the window closed) during the import in hand; read from any thread.
    bool CancelRequested() const { return mCancel; }
    const std::optional<FleetImportSummary>& summary() const { return mSummary; }
    // The summary as the window shows it.
    static QString SummaryText(const FleetImportSummary& summary);

    // Tests: called on the import's thread after each file.
    void SetAfterFileHook(std::function<void(int done)> hook) { mAfterFile = std::move(hook); }

    QProgressBar* PB4Import = nullptr;
    QLabel* L4Count = nullptr;
    QLabel* L4File = nullptr;
    QPlainTextEdit* M4Summary = nullptr;
    QPushButton* B4Cancel = nullptr;

  signals:
    void Finished(const FleetImportSummary& summary);

  public slots:
    // 取消 while the import runs (stops after the file in hand); 關閉 afterwards.
    void B4CancelClick();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void Progress(const FleetImportProgress& p);
    void Done(const FleetImportSummary& summary);
    // Stops the import and waits for the file in hand.
    void StopAndWait();

    QThread* mThread = nullptr;
    std::atomic_bool mCancel{false};
    std::function<void(int)> mAfterFile;
    std::optional<FleetImportSummary> mSummary;
};

// The files downloaded or opened go into the archive as well when the setting
// "下載後自動匯入" is on: each import runs on a thread of its own, silently.
class FleetAutoImport {
  public:
    FleetAutoImport() = default;
    ~FleetAutoImport(); // waits for the imports in hand
    FleetAutoImport(const FleetAutoImport&) = delete;
    FleetAutoImport& operator=(const FleetAutoImport&) = delete;

    static bool Enabled();
    static void SetEnabled(bool on);
    // Imports the file when the setting is on; true when an import was started.
    bool ImportIfEnabled(const QString& file);
    // Waits for every import started so far.
    void Wait();
    // The summaries of the imports that have ended, in order.
    std::vector<FleetImportSummary> Finished() const;

  private:
    struct State;
    std::shared_ptr<State> mState;
};

// The settings key of "下載後自動匯入" in [SET] (1 on, anything else off).
inline const QString kFleetAutoImportKey = QStringLiteral("FleetAutoImport");
