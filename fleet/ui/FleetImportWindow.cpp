/*
 * Runs a batch import on a QThread created by each Start, with a FleetDatabase connection of its
 * own, and shows the progress in this dialog. The worker calls FleetImportFiles. Progress and the
 * final summary come back as queued calls through a QPointer, which turns them into no-ops once
 * the window is gone. Done joins and deletes the thread, which makes IsRunning false and turns the
 * button into a close button. FleetAutoImport runs one-file imports on std::threads, keeping the
 * threads and the finished summaries in a shared State guarded by one mutex.
 */
#include "fleet/ui/FleetImportWindow.h"

#include "common/ui/Fonts.h"
#include "fleet/db/FleetDatabase.h"
#include "settings/Tools.h"
#include "settings/ui/MessageBoxes.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMetaObject>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <thread>

FleetImportWindow::FleetImportWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfFleetImport"));
    setWindowTitle(QStringLiteral("匯入記錄檔"));
    setFont(ProgramFont(9));
    resize(620, 360);
    auto* layout = new QVBoxLayout(this);
    PB4Import = new QProgressBar(this);
    PB4Import->setObjectName(QStringLiteral("PB4Import"));
    L4Count = new QLabel(this);
    L4Count->setObjectName(QStringLiteral("L4Count"));
    L4File = new QLabel(this);
    L4File->setObjectName(QStringLiteral("L4File"));
    L4File->setTextFormat(Qt::PlainText);
    M4Summary = new QPlainTextEdit(this);
    M4Summary->setObjectName(QStringLiteral("M4Summary"));
    M4Summary->setReadOnly(true);
    B4Cancel = new QPushButton(QStringLiteral("取消"), this);
    B4Cancel->setObjectName(QStringLiteral("B4Cancel"));
    layout->addWidget(PB4Import);
    layout->addWidget(L4Count);
    layout->addWidget(L4File);
    layout->addWidget(M4Summary, 1);
    layout->addWidget(B4Cancel, 0, Qt::AlignRight);
    connect(B4Cancel, &QPushButton::clicked, this, &FleetImportWindow::B4CancelClick);
}

FleetImportWindow::~FleetImportWindow() {
    // The worker holds a pointer to mCancel, so the window waits for the worker to end before it
    // goes.
    StopAndWait();
}

bool FleetImportWindow::Start(const QString& address, const QStringList& files, int jobs) {
    // Each window runs one import at a time; a second Start while the thread exists is refused.
    if (mThread) return false;
    mCancel = false;
    mSummary.reset();
    M4Summary->clear();
    // The upper bound is at least 1, so an empty file list gives a 0..1 bar; a 0..0 range would
    // make QProgressBar show a busy indicator.
    PB4Import->setRange(0, std::max<int>(1, static_cast<int>(files.size())));
    PB4Import->setValue(0);
    L4Count->setText(QStringLiteral("已完成 0 / %1 個檔案").arg(files.size()));
    L4File->clear();
    B4Cancel->setText(QStringLiteral("取消"));
    B4Cancel->setEnabled(true);

    // The work holds what it needs by value; it reports to the window through
    // queued calls, which are dropped when the window is gone.
    QPointer<FleetImportWindow> self(this);
    std::atomic_bool* cancel = &mCancel;
    // The hook is copied, so calling SetAfterFileHook after Start does not change the running
    // import.
    const std::function<void(int)> afterFile = mAfterFile;
    mThread = QThread::create([self, cancel, afterFile, address, files, jobs] {
        FleetImportSummary summary;
        FleetDatabase db;
        QString error;
        if (!db.open(address, &error)) {
            // When the connection fails, every file is listed as failed with the open error, so
            // the summary still counts all of them.
            summary.files = static_cast<int>(files.size());
            for (const QString& f : files)
                summary.failed.push_back({f, QStringLiteral("無法開啟資料庫：%1").arg(error)});
        } else {
            FleetImportOptions options;
            options.jobs = jobs;
            options.cancel = cancel;
            // Files are decoded ahead of the writer only while none waits for it,
            // so the files in hand when 取消 comes are those in the workers' hands.
            options.pendingBytes = 1;
            // This runs on the worker thread. The window update is queued to the window's thread,
            // where self is checked again because the window may have gone by then, while the test
            // hook runs right here on the worker.
            options.progress = [&](const FleetImportProgress& p) {
                QMetaObject::invokeMethod(
                    self,
                    [self, p] {
                        if (self) self->Progress(p);
                    },
                    Qt::QueuedConnection);
                if (afterFile) afterFile(p.done);
            };
            summary = FleetImportFiles(db, files, options);
        }
        // The summary is copied into the queued call, so it outlives this thread's locals.
        QMetaObject::invokeMethod(
            self,
            [self, summary] {
                if (self) self->Done(summary);
            },
            Qt::QueuedConnection);
    });
    mThread->start();
    return true;
}

void FleetImportWindow::Progress(const FleetImportProgress& p) {
    PB4Import->setValue(p.done);
    L4Count->setText(QStringLiteral("已完成 %1 / %2 個檔案").arg(p.done).arg(p.total));
    L4File->setText(QFileInfo(p.file).fileName());
}

void FleetImportWindow::Done(const FleetImportSummary& summary) {
    // If StopAndWait has already joined and deleted the thread, mThread is null and only the
    // summary is shown.
    if (mThread) {
        mThread->wait();
        delete mThread;
        mThread = nullptr;
    }
    mSummary = summary;
    M4Summary->setPlainText(SummaryText(summary));
    B4Cancel->setText(QStringLiteral("關閉"));
    B4Cancel->setEnabled(true);
    emit Finished(summary);
}

QString FleetImportWindow::SummaryText(const FleetImportSummary& s) {
    QString text = s.cancelled ? QStringLiteral("匯入已取消。\n") : QStringLiteral("匯入完成。\n");
    text += QStringLiteral("檔案 %1 個：匯入 %2，已在資料庫中 %3，失敗 %4，未驗證 %5")
                .arg(s.files)
                .arg(s.imported)
                .arg(s.already)
                .arg(s.failed.size())
                .arg(s.unverified);
    if (s.cancelled) {
        // Files never reached when cancelled: with 10 files, 3 imported, 1 already there and 1
        // failed, the text reads 未處理 5.
        const int done = s.imported + s.already + static_cast<int>(s.failed.size());
        text += QStringLiteral("，未處理 %1").arg(s.files - done);
    }
    text += QStringLiteral("\n");
    for (const FleetImportFailure& f : s.failed)
        text += QStringLiteral("失敗：%1：%2\n").arg(f.file, f.reason);
    return text;
}

void FleetImportWindow::B4CancelClick() {
    // While importing, the click only raises the flag and disables the button; Done enables it
    // again as the close button, and a click after that accepts the dialog.
    if (mThread) {
        mCancel = true;
        B4Cancel->setEnabled(false);
        L4File->setText(QStringLiteral("正在停止（完成目前的檔案）..."));
        return;
    }
    accept();
}

void FleetImportWindow::StopAndWait() {
    if (!mThread) return;
    mCancel = true;
    // Blocks the window's thread until the worker returns, which per the header is after the file
    // in hand.
    mThread->wait();
    delete mThread;
    mThread = nullptr;
}

void FleetImportWindow::closeEvent(QCloseEvent* event) {
    if (mThread) {
        // Asks only while an import runs; declining ignores the close, so both the window and the
        // import go on.
        if (!AskQuestion(QStringLiteral("匯入尚未完成，是否停止匯入 ?"))) {
            event->ignore();
            return;
        }
        StopAndWait();
    }
    QDialog::closeEvent(event);
}

void FleetImportWindow::reject() {
    // Escape goes the way of the close button.
    if (mThread) {
        // Escape while importing goes through close(), so closeEvent's question applies instead of
        // a plain reject.
        close();
        return;
    }
    QDialog::reject();
}

// Held through a shared_ptr by the owner and by each worker lambda, so the threads and summaries
// are reached through the same mutex from every thread.
struct FleetAutoImport::State {
    QMutex mutex;
    std::vector<std::thread> threads;
    std::vector<FleetImportSummary> finished;
};

FleetAutoImport::~FleetAutoImport() {
    Wait();
}

bool FleetAutoImport::Enabled() {
    // On only when the stored value, trimmed, is exactly "1"; a missing key reads as empty, which
    // is off.
    return ReadIniString(QString::fromLatin1(kSettingsSection), kFleetAutoImportKey, QString()).trimmed() ==
           QLatin1String("1");
}

void FleetAutoImport::SetEnabled(bool on) {
    WriteIniInteger(QString::fromLatin1(kSettingsSection), kFleetAutoImportKey, on ? 1 : 0);
}

bool FleetAutoImport::ImportIfEnabled(const QString& file) {
    if (!Enabled() || file.isEmpty()) return false;
    if (!mState) mState = std::make_shared<State>();
    const QString address = FleetDatabase::ConfiguredAddress();
    std::shared_ptr<State> state = mState;
    // The lock is held while the thread is added, and the new worker takes the same lock to record
    // its summary, so that record waits until the thread is in the vector.
    QMutexLocker lock(&state->mutex);
    state->threads.emplace_back([state, address, file] {
        FleetImportSummary summary;
        FleetDatabase db;
        QString error;
        if (db.open(address, &error)) {
            FleetImportOptions options;
            options.jobs = 1;
            summary = FleetImportFiles(db, {file}, options);
        } else {
            summary.files = 1;
            summary.failed.push_back({file, error});
        }
        QMutexLocker done(&state->mutex);
        state->finished.push_back(summary);
    });
    return true;
}

void FleetAutoImport::Wait() {
    if (!mState) return;
    std::vector<std::thread> threads;
    {
        QMutexLocker lock(&mState->mutex);
        threads.swap(mState->threads);
    }
    for (std::thread& t : threads)
        t.join();
}

std::vector<FleetImportSummary> FleetAutoImport::Finished() const {
    if (!mState) return {};
    // Returns a copy taken under the lock, with summaries in the order the workers finished.
    QMutexLocker lock(&mState->mutex);
    return mState->finished;
}
