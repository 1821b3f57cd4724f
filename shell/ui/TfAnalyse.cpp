#include "shell/ui/TfAnalyse.h"

#include "analysis/ui/ControlPage.h"
#include "analysis/ui/DriverPage.h"
#include "analysis/ui/EventFaultPage.h"
#include "analysis/ui/GpsDetailPage.h"
#include "analysis/ui/TechPage.h"
#include "analysis/ui/TfAnalyseProgress.h"
#include "charts/ui/GpsDayPage.h"
#include "charts/ui/GpsSpeedChart.h"
#include "charts/ui/MinuteSpeedChart.h"
#include "charts/ui/SpeedAllChart.h"
#include "charts/ui/SpeedDayPage.h"
#include "charts/ui/SpeedMinutePage.h"
#include "common/Clock.h"
#include "maps/ui/MapOpener.h"
#include "recordfile/TVDR.h"
#include "settings/Tools.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
QToolButton* makeToolButton(QToolBar* bar, const char* name, const QString& caption) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QWidget* makeTab(QTabWidget* pages, const char* name, const QString& caption) {
    auto* w = new QWidget(pages);
    w->setObjectName(QString::fromLatin1(name));
    pages->addTab(w, caption);
    return w;
}

QString fileNameOnly(const QString& path) {
    return QFileInfo(path).fileName();
}

// The longest single wait of a pause, so that closing the window ends it soon.
constexpr int kPauseSliceMs = 50;
} // namespace

// What the stages report, shown on the progress window and the status bar.
class TfAnalyse::WindowProgress : public StageProgress {
  public:
    explicit WindowProgress(TfAnalyse& window) : mWindow(window) {}
    void pump() override { mWindow.ProcessMessages(); }
    void step() override {
        TfAnalyseProgress* p = mWindow.mProgress;
        p->SetPosition(std::min(p->Position() + 1, 100));
    }
    void announce(const QString& caption) override {
        mWindow.mProgress->SetCaption(caption);
        mWindow.SetStatusText(0, caption + QStringLiteral(" ..."));
        mWindow.ProcessMessages();
    }

  private:
    TfAnalyse& mWindow;
};

TfAnalyse::TfAnalyse(TVDR& vdr, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      mVdr(vdr), mClock(&SystemClock::eventLoop()) {
    FormCreate();
    // The file's memory is given back once the window is closed, however it closes.
    connect(this, &QDialog::finished, this, [this] {
        if (!mLoading) ReleaseRecord();
    });
}

void TfAnalyse::SetRecordBytes(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size,
                               bool signatureVerified) {
    mRecordBytes = std::move(bytes);
    mRecordSize = size;
    mHasRecordBytes = true;
    mSignatureVerified = signatureVerified;
}

bool TfAnalyse::LoadRecord() {
    if (!mHasRecordBytes) return mVdr.LoadFile(mszVDRFile);
    mHasRecordBytes = false;
    const bool loaded = mVdr.LoadBytes(std::move(mRecordBytes), mRecordSize);
    if (loaded && mSignatureVerified) mVdr.ExcludeSignatureBlock();
    return loaded;
}

void TfAnalyse::EndLoadingRun() {
    mLoading = false;
    mShowDay.clear();
    if (!isVisible()) ReleaseRecord();
}

void TfAnalyse::ShowDay(const QString& day) {
    if (day.isEmpty()) return;
    // Each day box takes the day only where the file has it.
    const auto choose = [&day](QComboBox* box) {
        const int index = box ? box->findText(day) : -1;
        if (index >= 0) box->setCurrentIndex(index);
        return index >= 0;
    };
    if (choose(mDriverPage->CB4DriverDate1) && choose(mDriverPage->CB4DriverDate2))
        mDriverPage->B4GDriverlQueryClick();
    choose(mSpeedDayPage->CB4SpeedAllDate);
    choose(mGpsDayPage->CB4GPSDate);
    PageControl1->setCurrentWidget(TS4Driver);
}

void TfAnalyse::ReleaseRecord() {
    mVdr.ReleaseTable();
    mRecordBytes.reset();
    mHasRecordBytes = false;
}

TfAnalyse::~TfAnalyse() = default;

void TfAnalyse::FormCreate() {
    setObjectName(QStringLiteral("TfAnalyse"));
    setWindowTitle(QStringLiteral("記錄檔(.VDR)分析"));
    setFixedSize(1280, 710);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    TB4Exit = makeToolButton(ToolBar1, "TB4Exit", QStringLiteral("       結束       "));
    TB4SpeedPrint = makeToolButton(ToolBar1, "TB4SpeedPrint", QStringLiteral("印車速圖"));
    TB4GPS = makeToolButton(ToolBar1, "TB4GPS", QStringLiteral("定位地圖"));
    TB4DebugClear = makeToolButton(ToolBar1, "TB4DebugClear", QStringLiteral("偵錯清除"));
    mToolActions.insert(TB4Exit, ToolBar1->addWidget(TB4Exit));
    QAction* separator = ToolBar1->addSeparator();
    separator->setObjectName(QStringLiteral("ToolButton8"));
    mToolActions.insert(TB4SpeedPrint, ToolBar1->addWidget(TB4SpeedPrint));
    mToolActions.insert(TB4GPS, ToolBar1->addWidget(TB4GPS));
    mToolActions.insert(TB4DebugClear, ToolBar1->addWidget(TB4DebugClear));
    layout->addWidget(ToolBar1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TS4Tech = makeTab(PageControl1, "TS4Tech", QStringLiteral(" 技術資料 "));
    TS4EventAndFault = makeTab(PageControl1, "TS4EventAndFault", QStringLiteral(" 事件及故障 "));
    TS4Driver = makeTab(PageControl1, "TS4Driver", QStringLiteral(" 駕駛活動資料 "));
    TS4Speed = makeTab(PageControl1, "TS4Speed", QStringLiteral(" 詳細車速資料(分鐘) "));
    TS4SpeedAll = makeTab(PageControl1, "TS4SpeedAll", QStringLiteral("詳細車速資料(日)(全部)"));
    TS4GPS = makeTab(PageControl1, "TS4GPS", QStringLiteral(" 定位記錄 "));
    TS4GPSDetail = makeTab(PageControl1, "TS4GPSDetail", QStringLiteral(" 定位記錄明細 "));
    T4Control = makeTab(PageControl1, "T4Control", QStringLiteral("系統控制作業"));
    layout->addWidget(PageControl1, 1);

    // The debug memo lies over the technical data tree, in its lower half.
    M4Debug = new QPlainTextEdit(TS4Tech);
    M4Debug->setObjectName(QStringLiteral("M4Debug"));
    M4Debug->setReadOnly(true);
    M4Debug->setVisible(false);
    TS4Tech->installEventFilter(this);
    mTechPage = new TechPage(TS4Tech, mModels);
    M4Debug->raise();
    mEventFaultPage = new EventFaultPage(TS4EventAndFault, mModels);
    mDriverPage = new DriverPage(TS4Driver, mModels);
    mSpeedMinutePage = new SpeedMinutePage(TS4Speed, mModels);
    mSpeedDayPage = new SpeedDayPage(TS4SpeedAll, mModels);
    mGpsDayPage = new GpsDayPage(TS4GPS, mModels, *this);
    mGpsDetailPage = new GpsDetailPage(TS4GPSDetail, mModels, *this, *mClock);
    mControlPage = new ControlPage(T4Control, mModels);
    // A change of the position day empties the detail text; a change of a
    // detail range box redraws the position day.
    connect(mGpsDayPage, &GpsDayPage::GpsDayChanged, mGpsDetailPage, &GpsDetailPage::ClearText);
    connect(mGpsDetailPage, &GpsDetailPage::RangeChanged, mGpsDayPage, &GpsDayPage::CB4GPSDateChange);
    ConnectCharts();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const int widths[3] = {440, 580, 50};
    for (int i = 0; i < 3; ++i) {
        mPanels[i] = new QLabel(StatusBar1);
        mPanels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        mPanels[i]->setTextFormat(Qt::PlainText); // file names and record texts, never markup
        mPanels[i]->setFixedWidth(widths[i]);
        StatusBar1->addWidget(mPanels[i]);
    }
    layout->addWidget(StatusBar1);

    mProgress = new TfAnalyseProgress(this);

    PageControl1->setCurrentIndex(0);
    PageControl1->setTabVisible(PageControl1->indexOf(TS4Speed), IsTestCentreEdition());

    connect(TB4Exit, &QToolButton::clicked, this, &TfAnalyse::TB4ExitClick);
    connect(TB4DebugClear, &QToolButton::clicked, this, &TfAnalyse::TB4DebugClearClick);
    connect(TB4GPS, &QToolButton::clicked, mGpsDayPage, &GpsDayPage::TB4GPSClick);
    connect(mGpsDayPage, &GpsDayPage::MapRequested, this,
            [this](const std::shared_ptr<const GpsModel>& model, int itemCount, const QString& boxText) {
                if (mMapOpener) mMapOpener->OpenDay(model, itemCount, boxText);
            });
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfAnalyse::PageControl1Change);
    PageControl1Change(PageControl1->currentIndex());
}

// The speed charts: their status texts, the print button, and Alt + Left/Right for the minute
// chart wherever the focus is in the window.
void TfAnalyse::ConnectCharts() {
    for (SpeedChartWidget* chart : std::initializer_list<SpeedChartWidget*>{
             mSpeedMinutePage->chart(), mSpeedDayPage->chart(), mGpsDayPage->chart()})
        connect(chart, &SpeedChartWidget::statusText, this, &TfAnalyse::SetStatusText);
    connect(TB4SpeedPrint, &QToolButton::clicked, this, [this] {
        QWidget* page = PageControl1->currentWidget();
        if (page == TS4Speed) mSpeedMinutePage->chart()->TB4SpeedPrintClick();
        if (page == TS4GPS) mGpsDayPage->chart()->TB4SpeedPrintClick();
    });
    for (const int key : {int(Qt::Key_Left), int(Qt::Key_Right)}) {
        auto* step = new QShortcut(QKeySequence(Qt::ALT | key), this);
        connect(step, &QShortcut::activated, this,
                [this, key] { mSpeedMinutePage->chart()->FormKeyDown(key, Qt::AltModifier); });
    }
}

void TfAnalyse::SetToolVisible(QToolButton* button, bool visible) {
    if (QAction* a = mToolActions.value(button)) a->setVisible(visible);
}

bool TfAnalyse::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TS4Tech && event->type() == QEvent::Resize) {
        const QRect r = TS4Tech->rect();
        M4Debug->setGeometry(r.x(), r.y() + r.height() / 2, r.width(), r.height() - r.height() / 2);
        M4Debug->raise();
    }
    return QDialog::eventFilter(watched, event);
}

QString TfAnalyse::StatusText(int panel) const {
    return panel >= 0 && panel < 3 ? mPanels[panel]->text() : QString();
}

void TfAnalyse::SetStatusText(int panel, const QString& text) {
    if (panel >= 0 && panel < 3) mPanels[panel]->setText(text);
}

void TfAnalyse::Debug(const std::uint8_t* Data, std::uint32_t u32DataLen) {
    if (!Data) return;
    QString line;
    for (std::uint32_t i = 0; i < u32DataLen; ++i) {
        line += QString::asprintf("%.2X ", Data[i]);
        if ((i + 1) % 16 == 0) {
            M4Debug->appendPlainText(line);
            line.clear();
        }
    }
    if (!line.isEmpty()) M4Debug->appendPlainText(line);
}

bool TfAnalyse::mbSpeedPrint() const {
    return mSpeedMinutePage->chart()->mbSpeedPrint();
}

void TfAnalyse::SetClock(Clock& clock) {
    mClock = &clock;
    mGpsDetailPage->SetClock(clock);
}

void TfAnalyse::ProcessMessages() {
    mClock->pump();
}

void TfAnalyse::Pause(int ms) {
    ProcessMessages();
    const qint64 end = mClock->now() + ms;
    for (qint64 left = ms; left > 0 && !mAbort; left = end - mClock->now())
        mClock->sleep(static_cast<int>(std::min<qint64>(left, kPauseSliceMs)));
}

void TfAnalyse::StepProgressTo(int position) {
    for (int p = mProgress->Position() + 1; p <= position && !mAbort; ++p) {
        mProgress->SetPosition(p);
        Pause(10);
    }
}

void TfAnalyse::FormShow() {
    SetStatusText(0, QString());
    SetStatusText(1, QString());
    mbFormShow = true;
    mAbort = false;
    const bool debug = IsDebugMode();
    M4Debug->setVisible(debug);
    SetToolVisible(TB4DebugClear, debug);
    if (debug) M4Debug->raise();
}

void TfAnalyse::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    FormShow();
    // Activation may not be reported on every platform; the run starts at most
    // once per showing either way.
    QTimer::singleShot(0, this, &TfAnalyse::FormActivate);
}

void TfAnalyse::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, &TfAnalyse::FormActivate);
}

void TfAnalyse::closeEvent(QCloseEvent* event) {
    // Closing during the loading run stops it at the next step.
    mAbort = true;
    QDialog::closeEvent(event);
}

void TfAnalyse::keyPressEvent(QKeyEvent* event) {
    // The window closes only through its exit button and its close box; Esc,
    // pressed for example to close a drop-down list, leaves it open.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfAnalyse::TB4ExitClick() {
    close();
}

void TfAnalyse::TB4DebugClearClick() {
    M4Debug->clear();
}

void TfAnalyse::PageControl1Change(int index) {
    QWidget* page = PageControl1->widget(index);
    SetToolVisible(TB4GPS, page == TS4GPS);
    SetToolVisible(TB4SpeedPrint, page == TS4Speed || page == TS4GPS);
    if (page != TS4SpeedAll) SetStatusText(2, QString());
}

void TfAnalyse::FormActivate() {
    ProcessMessages();
    if (!mbFormShow || mLoading || !isVisible()) return;
    mLoading = true;
    mbFormShow = false;
    mAbort = false;

    // Every run starts from nothing: whatever an earlier file showed is gone,
    // also when this file fails to load.
    ClearViews();

    const QString name = fileNameOnly(mszVDRFile);
    SetStatusText(0, QStringLiteral(" 正在載入 ") + name + QStringLiteral(" ..."));
    Pause(500);
    ++mLoadRuns;
    if (mAbort || !LoadRecord()) {
        if (!mAbort) {
            SetStatusText(0, name + QStringLiteral(" 載入失敗 !!"));
            Pause(500);
        }
        EndLoadingRun();
        return;
    }

    mProgress->SetCaption(QStringLiteral("正在載入 .VDR (事件及故障記錄)"));
    mProgress->SetPosition(0);
    mProgress->show();
    mProgress->raise();
    for (int stage = 1; stage <= 6 && !mAbort; ++stage)
        RunStage(stage);
    mProgress->hide();
    if (!mAbort) {
        SetStatusText(0, QStringLiteral(" ") + name + QStringLiteral(" 已正確載入"));
        ShowDay(std::exchange(mShowDay, QString()));
    }
    EndLoadingRun();
}

void TfAnalyse::RunStage(int stage) {
    struct Stage {
        const char16_t* caption;
        const char16_t* status;
    };
    static constexpr Stage kStages[] = {
        {u"正在載入 .VDR (事件及故障記錄)", u" 正在分析 [事件及故障] 記錄 ..."},
        {u"正在載入 .VDR (技術資料記錄)", u" 正在分析 [技術資料] 記錄 ..."},
        {u"正在載入 .VDR (駕駛活動類型資料)", u" 正在分析 [駕駛活動類型資料] 記錄 ..."},
        {u"正在載入 .VDR (定位資料)", u" 正在分析 [定位資料] 記錄 ..."},
        {u"正在載入 .VDR (詳細車速資料)", u" 正在分析 [詳細車速資料] 記錄 ..."},
        {u"正在載入 .VDR (系統控制作業資料)", u" 正在分析 [系統控制作業資料] 記錄 ..."},
    };
    const Stage& s = kStages[stage - 1];
    mProgress->SetCaption(QString::fromUtf16(s.caption));
    SetStatusText(0, QString::fromUtf16(s.status));
    ProcessMessages();
    Pause(200);
    if (mAbort) return;
    const int position = mProgress->Position();
    switch (stage) {
    case 1:
        AnalyseEventAndFault();
        StepProgressTo(10);
        break;
    case 2:
        AnalyseTech();
        StepProgressTo(mProgress->Position() + 11);
        break;
    case 3:
        AnalyseDriver();
        StepProgressTo(mProgress->Position() + 11);
        break;
    case 4:
        AnalyseGPS(position + 1, 60);
        if (mProgress->Position() < 60) mProgress->SetPosition(60);
        break;
    case 5:
        AnalyseSpeed(position + 1, 95);
        if (mProgress->Position() < 95) mProgress->SetPosition(95);
        break;
    case 6:
        AnalyseControl();
        StepProgressTo(100);
        break;
    }
}

void TfAnalyse::ClearViews() {
    mModels.Clear();
    mTechPage->Clear();
    mEventFaultPage->Clear();
    mDriverPage->Clear();
    mSpeedMinutePage->Clear();
    mSpeedDayPage->Clear();
    mGpsDayPage->Clear();
    mGpsDetailPage->Clear();
    mControlPage->Clear();
    SetStatusText(1, QString());
    SetStatusText(2, QString());
}

// The stages. Each decodes its block into the models, then its pages show them.

void TfAnalyse::AnalyseEventAndFault() {
    WindowProgress progress(*this);
    mModels.AnalyseEventAndFault(mVdr, progress);
    mEventFaultPage->Show([this] { ProcessMessages(); });
    ProcessMessages();
}

void TfAnalyse::AnalyseTech() {
    WindowProgress progress(*this);
    mModels.AnalyseTech(mVdr, progress);
    mTechPage->Show([this] { ProcessMessages(); });
    M4Debug->raise();
}

void TfAnalyse::AnalyseDriver() {
    WindowProgress progress(*this);
    mModels.AnalyseDriver(mVdr, progress);
    mDriverPage->Show();
    ProcessMessages();
}

void TfAnalyse::AnalyseGPS(int nProgressFrom, int nProgressTo) {
    WindowProgress progress(*this);
    mGpsDayPage->Clear();
    mGpsDetailPage->Clear();
    mModels.AnalyseGPS(mVdr, nProgressFrom, nProgressTo, progress);
    mGpsDetailPage->Show();
    mGpsDayPage->Show();
}

void TfAnalyse::AnalyseSpeed(int nProgressFrom, int nProgressTo) {
    WindowProgress progress(*this);
    // The tracking labels of the two speed charts are cleared by the charts
    // themselves when they redraw.
    mSpeedMinutePage->Clear();
    mSpeedDayPage->Clear();
    mModels.AnalyseSpeed(mVdr, nProgressFrom, nProgressTo, progress);
    mSpeedDayPage->Show();
    mSpeedMinutePage->Show();
}

void TfAnalyse::AnalyseControl() {
    WindowProgress progress(*this);
    mModels.AnalyseControl(mVdr, progress);
    mControlPage->LV4ControlShow([this] { ProcessMessages(); });
    ProcessMessages();
}
