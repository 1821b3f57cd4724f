#pragma once
// The analysis window: shows one .vdr record file. Each showing loads the file
// once, on the first activation, and runs the stages of the loading run (one
// per block) while the progress window and the status bar report them. The
// decoded models live in one RecordModels; every tab is a page that shows them.
#include "analysis/RecordModels.h"
#include "analysis/ui/StatusPanels.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Clock;
class QLabel;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QAction;
class TVDR;
class TfAnalyseProgress;
class ControlPage;
class DriverPage;
class EventFaultPage;
class GpsDayPage;
class GpsDetailPage;
class MapOpener;
class SpeedDayPage;
class SpeedMinutePage;
class TechPage;

class TfAnalyse : public QDialog, public StatusPanels {
    Q_OBJECT
  public:
    explicit TfAnalyse(TVDR& vdr, QWidget* parent = nullptr);
    ~TfAnalyse() override;

    // Set by the caller before showing: the full path of the file to analyse.
    QString mszVDRFile;
    // The bytes of mszVDRFile as the caller read them: the next loading run
    // loads these instead of reading the path again (the path still names the
    // file in the status bar). No bytes make that load fail. signatureVerified:
    // the verifier accepted exactly these bytes, so the file's last block is its
    // signature and no decoder sees it. Released when the window closes.
    void SetRecordBytes(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size, bool signatureVerified);
    bool mbFormShow = false;
    // The day ("yyyy/mm/dd") the next loading run ends on: the driver tab lists
    // that day and the day charts show it, where the file has it. Empty: the
    // window's own choice (the last day). Used once.
    void SetShowDay(const QString& day) { mShowDay = day; }
    // True while the minute speed chart is being printed.
    bool mbSpeedPrint() const;

    // What was decoded from the file of the last loading run; empty from the
    // start of every run.
    const RecordModels& models() const { return mModels; }
    const QString& mszVechileID() const { return mModels.mszVechileID(); }
    const std::vector<TDriverInfo>& gmDI() const { return mModels.gmDI(); }
    const DriverActivity& driverActivity() const { return mModels.driverActivity(); }
    const std::vector<TControlInfo>& mControlInfo() const { return mModels.mControlInfo(); }

    TVDR& vdr() { return mVdr; }
    TfAnalyseProgress* progressWindow() { return mProgress; }

    // The loading run waits and lets events be handled through this clock
    // (the event loop's unless set; tests set a fake one).
    void SetClock(Clock& clock);
    // Where the position tab's map button opens the day's map (none: nothing opens).
    void SetMapOpener(MapOpener* opener) { mMapOpener = opener; }
    Clock& clock() const { return *mClock; }

    // Status bar panels 0 to 2.
    QString StatusText(int panel) const override;
    void SetStatusText(int panel, const QString& text) override;

    // Appends a hex dump of the bytes to the debug memo.
    void Debug(const std::uint8_t* Data, std::uint32_t u32DataLen);

    // Lets pending window events be handled.
    void ProcessMessages();
    // Handles window events for ms milliseconds, less when the window closes.
    void Pause(int ms);
    // Moves the progress bar step by step up to the position.
    void StepProgressTo(int position);

    // The stages the loading run calls, in order: each decodes its block into
    // the models and shows them on its pages.
    void AnalyseEventAndFault();
    void AnalyseTech();
    void AnalyseDriver();
    void AnalyseGPS(int nProgressFrom, int nProgressTo);
    void AnalyseSpeed(int nProgressFrom, int nProgressTo);
    void AnalyseControl();

    // True while the loading run is going on.
    bool IsLoading() const { return mLoading; }
    // The number of loading runs that reached the load of the file (tests).
    int LoadRunCount() const { return mLoadRuns; }

    // Controls, named as the object names they carry.
    QToolBar* ToolBar1 = nullptr;
    QToolButton* TB4Exit = nullptr;
    QToolButton* TB4SpeedPrint = nullptr;
    QToolButton* TB4GPS = nullptr;
    QToolButton* TB4DebugClear = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TS4Tech = nullptr;
    QWidget* TS4EventAndFault = nullptr;
    QWidget* TS4Driver = nullptr;
    QWidget* TS4Speed = nullptr;
    QWidget* TS4SpeedAll = nullptr;
    QWidget* TS4GPS = nullptr;
    QWidget* TS4GPSDetail = nullptr;
    QWidget* T4Control = nullptr;
    QPlainTextEdit* M4Debug = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // One page per tab.
    TechPage* mTechPage = nullptr;
    EventFaultPage* mEventFaultPage = nullptr;
    DriverPage* mDriverPage = nullptr;
    SpeedMinutePage* mSpeedMinutePage = nullptr;
    SpeedDayPage* mSpeedDayPage = nullptr;
    GpsDayPage* mGpsDayPage = nullptr;
    GpsDetailPage* mGpsDetailPage = nullptr;
    ControlPage* mControlPage = nullptr;

  public slots:
    void FormActivate();
    void TB4ExitClick();
    void TB4DebugClearClick();
    void PageControl1Change(int index);

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    MapOpener* mMapOpener = nullptr;
    class WindowProgress;

    void FormCreate();
    void FormShow();
    void SetToolVisible(QToolButton* button, bool visible);
    void ConnectCharts();
    void RunStage(int stage);
    void ClearViews();
    bool LoadRecord();
    void EndLoadingRun();
    void ReleaseRecord();
    void ShowDay(const QString& day);

    TVDR& mVdr;
    Clock* mClock = nullptr;
    RecordModels mModels;
    TfAnalyseProgress* mProgress = nullptr;
    QLabel* mPanels[3] = {nullptr, nullptr, nullptr};
    QHash<QToolButton*, QAction*> mToolActions;
    bool mLoading = false;
    bool mAbort = false;
    int mLoadRuns = 0;
    std::unique_ptr<std::uint8_t[]> mRecordBytes;
    std::size_t mRecordSize = 0;
    bool mHasRecordBytes = false;
    bool mSignatureVerified = false;
    QString mShowDay;
};
