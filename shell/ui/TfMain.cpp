/*
 * Builds the main window and sends each way of opening a record through one guarded open action:
 * the open dialog, the RS232 download, a file handed in from outside, and a fleet archive record.
 * ToolButton1's Tag property is 1 while an action runs; BeginOpenAction and EndOpenAction bracket
 * every action, and EndOpenAction shows the window again and schedules any file that arrived
 * meanwhile. A file is read once, checked by VDRVerify, then handed to the analysis window while
 * the main window hides. The first activation runs FormActivate once: it handles the password,
 * checks the screen size, installs the settings save failure handler and opens the pending file.
 * Port and map choices live in TSYS, are written to the settings, and are shown in status panels 0
 * and 1.
 */
#include "shell/ui/TfMain.h"

#include "common/ui/Fonts.h"
#include "fleet/db/FleetDatabase.h"
#include "fleet/ui/FleetDriverWindow.h"
#include "fleet/ui/FleetImportWindow.h"
#include "fleet/ui/FleetSettingsDialog.h"
#include "fleet/ui/FleetVehicleWindow.h"
#include "link/DownloadFileName.h"
#include "link/TBRC.h"
#include "link/ui/TfRS232Download.h"
#include "link/ui/TfRS232DownloadSelect.h"
#include "recordfile/RecordFileBytes.h"
#include "settings/Tools.h"
#include "settings/WindowPlacement.h"
#include "settings/ui/MessageBoxes.h"
#include "settings/ui/TfInputPasswordEX.h"
#include "shell/RecordVerification.h"
#include "shell/VerifierKey.h"
#include "shell/ui/TFlogo.h"
#include "shell/ui/TfAnalyse.h"
#include "shell/ui/TfInformation.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstring>
#include <utility>

namespace {
// FormCreate fixes the window at this size.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The smallest screen the charts are laid out for.
constexpr int kMinScreenWidth = 1280;
constexpr int kMinScreenHeight = 768;
// These values are stored in TSYS.MapType and as the map actions' data; mapText shows any other
// value as OpenStreetMap.
constexpr int kGoogleMaps = 1;
constexpr int kOpenStreetMap = 2;
// A dynamic property on ToolButton1 that serves as the open action flag.
constexpr const char* kTagProperty = "Tag";

// Runs pending events so the window repaints before verification or a modal dialog blocks.
void processMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QAction* makeAction(QMenu* menu, const char* name, const QString& text, int tag = 0) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    // With tag 0 the data stays unset, so data().toInt() reads 0.
    if (tag) action->setData(tag);
    return action;
}

QAction* makeSeparator(QMenu* menu, const char* name) {
    QAction* action = menu->addSeparator();
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QMenu* makeMenu(QWidget* parent, const char* name, const QString& title) {
    auto* menu = new QMenu(title, parent);
    menu->setObjectName(QString::fromLatin1(name));
    // The menu's own action gets the same object name, so the entry can be found by name from the
    // menu bar.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    menu->setToolTipsVisible(true);
    return menu;
}

QString portText(int port) {
    return QStringLiteral(" 通訊埠 : COM%1").arg(port);
}
QString mapText(int mapType) {
    return mapType == kGoogleMaps ? QStringLiteral(" GoogleMap") : QStringLiteral(" OpenStreetMap");
}
} // namespace

TfMain::TfMain(TBRC* brc, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      mBRC(brc), mVerifierTimeoutMs(kVerifierTimeoutMs), mAutoImport(std::make_unique<FleetAutoImport>()) {
    // After this, mBRC is never null: it is either the caller's link or one this window owns.
    if (!mBRC) {
        mOwnBRC = std::make_unique<TBRC>();
        mBRC = mOwnBRC.get();
    }
    FormCreate();
}

TfMain::~TfMain() {
    // Removes the handler that FormActivate installs, so save failures are no longer reported
    // through this window once it is gone.
    SetSettingsSaveFailureHandler(nullptr);
}

void TfMain::FormCreate() {
    setObjectName(QStringLiteral("TfMain"));
    mbFormActive = true;
    setFixedSize(kWidth, kHeight);
    QFont font = this->font();
    font.setFamilies(ProgramFontFamilies());
    setFont(font);
    // Every date and time of the program is written by the date-time value as
    // "yyyy/mm/dd" and "hh:nn:ss"; nothing depends on the desktop's formats.

    DetectDebugMode();
    // A folder that cannot be created is left to the open dialog.
    QDir().mkpath(DownloadFolderPath());
    // Settings must be loaded before COM81Click(nullptr) and M4OSMapsClick(nullptr) read TSYS to
    // set the start checks.
    LoadSettings();

    QString title = kMainTitle + kMainVersion;
    if (IsTestCentreEdition()) title += kTestCentreMark;
    if (CurrentVerifierKey().development)
        title += QStringLiteral(" (") + kDevelopmentKeyMark + QLatin1Char(')');
    setWindowTitle(title);

    CreateToolBar();
    CreateMenus();
    CreateStatusBar();
    // With nullptr, both handlers only mirror the loaded settings and write nothing back.
    COM81Click(nullptr);
    M4OSMapsClick(nullptr);

    OpenDialog1 = new QFileDialog(this, QStringLiteral("開啟記錄檔 (.VDR)"), DownloadFolderPath(),
                                  QStringLiteral("行車記錄檔 (*.vdr)"));
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    // The program's own dialog: the same on every desktop, and it matches *.vdr
    // without regard to case, as downloaded files end in .VDR.
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
}

void TfMain::CreateToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar#ToolBar1 { background: rgb(210, 210, 255); }"));
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral(" 開啟記錄檔 "));
    ToolButton1->setToolTip(QStringLiteral("開啟由隨身碟下載的 .VDR 行車記錄檔"));
    ToolButton1->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    ToolButton1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolButton1->setProperty(kTagProperty, 0);
    ToolBar1->addWidget(ToolButton1);

    // addSeparator returns a QAction, which is why this tool "button" field is an action.
    ToolButton2 = ToolBar1->addSeparator();
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));

    ToolButton4 = new QToolButton(ToolBar1);
    ToolButton4->setObjectName(QStringLiteral("ToolButton4"));
    ToolButton4->setText(QStringLiteral("結束"));
    ToolButton4->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ToolButton4->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->addWidget(ToolButton4);

    P4Message = new QLabel(QStringLiteral("訊息"), ToolBar1);
    P4Message->setObjectName(QStringLiteral("P4Message"));
    P4Message->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    P4Message->setMinimumWidth(200);
    P4Message->setContentsMargins(8, 0, 8, 0);
    // Red text; the tool bar's style sheet would override a palette colour.
    P4Message->setStyleSheet(QStringLiteral("QLabel#P4Message { color: red; }"));
    ToolBar1->addWidget(P4Message);

    connect(ToolButton1, &QToolButton::clicked, this, &TfMain::ToolButton1Click);
    connect(ToolButton4, &QToolButton::clicked, this, &TfMain::ToolButton4Click);
}

void TfMain::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    M4File = makeMenu(this, "M4File", QStringLiteral("檔案 (&F)"));
    MapsAPIKey1 = makeAction(M4File, "MapsAPIKey1", QStringLiteral("Google Maps API Key 設定"));
    N2 = makeSeparator(M4File, "N2");
    M4FileExit = makeAction(M4File, "M4FileExit", QStringLiteral("結束 (&E)"));
    bar->addMenu(M4File);

    O1 = makeMenu(this, "O1", QStringLiteral("選項 (&O)"));
    RS2321 = makeMenu(O1, "RS2321", QStringLiteral("設定 RS232 下載通訊埠 (115200,O,8,1)"));
    RS2321->menuAction()->setToolTip(
        QStringLiteral("通訊速率為 115200 bps ，以位元組為單位，含有一個起始位元、"
                       "八個資料位元、一個停止位元及一個奇校驗位元"));
    for (int i = 0; i < 8; ++i) {
        // With i = 2 the object name is "COM31", the text is "COM3" and the data is 3, which is
        // the port number later stored in TSYS.TRComPort.
        const QByteArray name = "COM" + QByteArray::number(i + 1) + '1';
        COM[i] = makeAction(RS2321, name.constData(), QStringLiteral("COM%1").arg(i + 1), i + 1);
        COM[i]->setCheckable(true);
        // The action is captured by value, so each lambda passes its own item to the shared
        // handler.
        connect(COM[i], &QAction::triggered, this, [this, item = COM[i]] { COM81Click(item); });
    }
    O1->addMenu(RS2321);
    N3 = makeSeparator(O1, "N3");
    M4Maps = makeMenu(O1, "M4Maps", QStringLiteral("GPS 定位使用的地圖"));
    M4GMaps = makeAction(M4Maps, "M4GMaps",
                         QStringLiteral("Google Maps (谷歌地圖)(依Google付費政策，可能需付費)"), kGoogleMaps);
    M4OSMaps =
        makeAction(M4Maps, "M4OSMaps", QStringLiteral("OpenStreetMap (開放街圖) (免費)"), kOpenStreetMap);
    for (QAction* item : {M4GMaps, M4OSMaps}) {
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item] { M4OSMapsClick(item); });
    }
    O1->addMenu(M4Maps);
    bar->addMenu(O1);

    N4 = makeMenu(this, "N4", QStringLiteral("開啟記錄檔進行分析 (&A)"));
    RS2322 = makeAction(N4, "RS2322", QStringLiteral("自 RS232 連線下載記錄檔"));
    N5 = makeSeparator(N4, "N5");
    N6 = makeAction(N4, "N6", QStringLiteral("開啟隨身碟(硬碟)記錄檔"));
    bar->addMenu(N4);

    M4Fleet = makeMenu(this, "M4Fleet", QStringLiteral("車隊資料庫"));
    M4FleetImport = makeAction(M4Fleet, "M4FleetImport", QStringLiteral("匯入記錄檔…"));
    M4FleetDriver = makeAction(M4Fleet, "M4FleetDriver", QStringLiteral("駕駛人報表…"));
    M4FleetVehicle = makeAction(M4Fleet, "M4FleetVehicle", QStringLiteral("車輛一覽…"));
    N7 = makeSeparator(M4Fleet, "N7");
    M4FleetSettings = makeAction(M4Fleet, "M4FleetSettings", QStringLiteral("資料庫設定…"));
    bar->addMenu(M4Fleet);
    connect(M4FleetImport, &QAction::triggered, this, &TfMain::M4FleetImportClick);
    connect(M4FleetDriver, &QAction::triggered, this, &TfMain::M4FleetDriverClick);
    connect(M4FleetVehicle, &QAction::triggered, this, &TfMain::M4FleetVehicleClick);
    connect(M4FleetSettings, &QAction::triggered, this, &TfMain::M4FleetSettingsClick);

    H1 = makeMenu(this, "H1", QStringLiteral("關於 (&H)"));
    N1 = makeAction(H1, "N1", QStringLiteral("軟體資訊"));
    bar->addMenu(H1);

    connect(MapsAPIKey1, &QAction::triggered, this, &TfMain::MapsAPIKey1Click);
    connect(M4FileExit, &QAction::triggered, this, &TfMain::M4FileExitClick);
    connect(RS2322, &QAction::triggered, this, &TfMain::RS2322Click);
    connect(N6, &QAction::triggered, this, &TfMain::ToolButton1Click);
    connect(N1, &QAction::triggered, this, &TfMain::N1Click);
}

void TfMain::CreateStatusBar() {
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const int widths[3] = {100, 120, 100};
    // Four panels: port, map and one spare panel at fixed widths, and the last one stretching over
    // the rest of the bar.
    for (int i = 0; i < 4; ++i) {
        mPanels[i] = new QLabel(StatusBar1);
        mPanels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        mPanels[i]->setTextFormat(Qt::PlainText);
        if (i < 3) mPanels[i]->setFixedWidth(widths[i]);
        StatusBar1->addWidget(mPanels[i], i < 3 ? 0 : 1);
    }
    mPanels[3]->setText(QStringLiteral(" 本程式最徍解析度需 1280*768 以上"));
    setStatusBar(StatusBar1);
}

QString TfMain::StatusText(int panel) const {
    // An index outside 0 to 3 gives an empty string.
    return panel >= 0 && panel < 4 ? mPanels[panel]->text() : QString();
}

void TfMain::SetStatusText(int panel, const QString& text) {
    if (panel >= 0 && panel < 4) mPanels[panel]->setText(text);
}

void TfMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous shows, such as a restore by the window system, do nothing here. Centring and
    // scheduling happen only before the first activation.
    if (event->spontaneous()) return;
    if (mbFormActive) {
        // The window is centred in the available area of its current screen.
        if (const QScreen* s = screen()) move(CentredInside(frameGeometry().size(), s->availableGeometry()));
        // Activation is not reported on every platform; the first one runs once either way.
        QTimer::singleShot(0, this, &TfMain::FormActivate);
    }
}

void TfMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Both this handler and showEvent may schedule FormActivate; its own check of mbFormActive
    // makes it run once.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && mbFormActive)
        QTimer::singleShot(0, this, &TfMain::FormActivate);
}

void TfMain::closeEvent(QCloseEvent* event) {
    // An import in hand stops after its file, or the window stays.
    if (mFleetImport && mFleetImport->IsRunning() && !mFleetImport->close()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // mClosed is set only for an accepted close; every open path checks it after each modal step.
    if (event->isAccepted()) mClosed = true;
}

void TfMain::FormActivate() {
    if (!mbFormActive) return;
    // The flag is cleared first, so a nested event loop (processMessages, exec) that delivers
    // another activation cannot run this again.
    mbFormActive = false;
    processMessages();

    if (mPassword) {
        mPassword->exec();
        // A cancelled or wrong password closes the window. mUnlocked then stays false, so no
        // pending file is ever opened.
        if (mPassword->mbCancel || !mPassword->CheckPassword()) {
            close();
            return;
        }
    }
    mUnlocked = true;

    // With no source set and no screen, the size is 0×0, which fails the check and shows the
    // warning.
    const QSize size = mScreenSize ? mScreenSize() : (screen() ? screen()->size() : QSize());
    if (size.width() < kMinScreenWidth || size.height() < kMinScreenHeight)
        ShowWarning(QStringLiteral(
                        "本軟體需螢幕解析度為 1280x768，目前的解析度為 %1x%2，可能會導致部份圖表顯示不正常 !")
                        .arg(size.width())
                        .arg(size.height()));
    // Settings that cannot be saved are reported once, from now on (at once when
    // the start-up could not write them).
    SetSettingsSaveFailureHandler([] { ShowWarning(SettingsSaveFailureText()); });
    // Opens a file that was handed in before the password was accepted.
    OpenPendingFile();
}

void TfMain::COM81Click(QAction* item) {
    // In the start state, each port is checked only if its data equals TSYS.TRComPort. A stored
    // value outside 1 to 8 checks none of them and leaves mCheckedPort null.
    if (!item) {
        for (QAction* port : COM) {
            port->setChecked(port->data().toInt() == TSYS.TRComPort);
            if (port->isChecked()) mCheckedPort = port;
        }
        SetStatusText(0, portText(TSYS.TRComPort));
        return;
    }
    // Qt has already unchecked the clicked item, so choosing the current port just checks it again
    // and writes nothing.
    if (item == mCheckedPort) {
        item->setChecked(true);
        return;
    }
    // The eight items are made exclusive by hand, not with an action group.
    for (QAction* port : COM)
        port->setChecked(false);
    item->setChecked(true);
    mCheckedPort = item;
    TSYS.TRComPort = item->data().toInt();
    // The change is written to the settings file at once, not only when the program ends.
    WriteIniInteger(QString::fromLatin1(kSettingsSection), QStringLiteral("TRComPort"), TSYS.TRComPort);
    SetStatusText(0, portText(TSYS.TRComPort));
}

void TfMain::M4OSMapsClick(QAction* item) {
    if (!item) {
        M4GMaps->setChecked(TSYS.MapType == kGoogleMaps);
        M4OSMaps->setChecked(TSYS.MapType == kOpenStreetMap);
        // Any stored value other than kGoogleMaps makes M4OSMaps the remembered item, even when
        // neither item is checked.
        mCheckedMap = TSYS.MapType == kGoogleMaps ? M4GMaps : M4OSMaps;
    } else if (item == mCheckedMap) {
        item->setChecked(true);
        return;
    } else {
        M4GMaps->setChecked(false);
        M4OSMaps->setChecked(false);
        item->setChecked(true);
        mCheckedMap = item;
        TSYS.MapType = item->data().toInt();
        WriteIniInteger(QString::fromLatin1(kSettingsSection), QStringLiteral("MapType"), TSYS.MapType);
    }
    SetStatusText(1, mapText(TSYS.MapType));
}

void TfMain::ToolButton4Click() {
    close();
}

void TfMain::M4FileExitClick() {
    close();
}

void TfMain::MapsAPIKey1Click() {
    if (mApiKeyDialog) mApiKeyDialog->exec();
}

void TfMain::RS2322Click() {
    // The open action's guard: a file handed over meanwhile waits for the download.
    if (!mDownloadSelect || !mDownload || !BeginOpenAction()) return;
    // If the port cannot be opened, the action still ends, so the window shows again and any
    // pending file is scheduled.
    if (!mBRC->OpenPort(TSYS.TRComPort)) {
        ShowError(QStringLiteral("無法開啟通訊埠 COM%1").arg(TSYS.TRComPort));
        EndOpenAction();
        return;
    }
    mDownloadSelect->exec();
    // Only a download of this action counts, never the outcome of an earlier one.
    bool downloaded = false;
    if (mDownloadSelect->mbOK && !mClosed) {
        mDownload->exec();
        // The download counts only if the window reports OK, was not stopped, and produced a file
        // name.
        downloaded = mDownload->mbOK && !mDownload->mbStop && !mDownload->mszFileName.isEmpty();
        // The auto import runs before the question, so it happens whether or not the user loads
        // the file.
        if (downloaded) mAutoImport->ImportIfEnabled(mDownload->FilePath());
    }
    // mClosed is tested again after AskQuestion because the window may close while the question is
    // open.
    if (downloaded && !mClosed && mAnalyse &&
        AskQuestion(QStringLiteral("已成功下載 %1 檔案，是否載入 ?").arg(mDownload->mszFileName)) &&
        !mClosed) {
        // A downloaded file carries no signature: it is not handed to the verifier.
        const QString path = mDownload->FilePath();
        mAnalyse->mszVDRFile = path;
        RecordFileBytes file = RecordFileBytes::Read(path);
        // The last argument is false because a downloaded file never went through the verifier.
        mAnalyse->SetRecordBytes(std::move(file.bytes), file.size, false);
        hide();
        mAnalyse->exec();
    }
    // The port is closed on every path that got past a successful OpenPort.
    mBRC->ClosePort();
    EndOpenAction();
}

void TfMain::N1Click() {
    if (mInformation) mInformation->exec();
}

bool TfMain::BeginOpenAction() {
    // Returns false while the Tag is 1, so a second open action cannot start inside the first
    // one's modal dialogs.
    if (ToolButton1->property(kTagProperty).toInt() == 1) return false;
    ToolButton1->setProperty(kTagProperty, 1);
    return true;
}

void TfMain::EndOpenAction() {
    ToolButton1->setProperty(kTagProperty, 0);
    // After a close, the window is neither shown again nor asked to open a pending file.
    if (mClosed) return;
    show();
    // The pending file waits for a zero-delay timer, so it opens only after the current action's
    // calls have returned.
    if (!mPendingFile.isEmpty()) QTimer::singleShot(0, this, &TfMain::OpenPendingFile);
}

void TfMain::ToolButton1Click() {
    if (!BeginOpenAction()) return;
    processMessages();
    QString path;
    // value(0) gives an empty path when nothing was selected.
    if (OpenDialog1->exec() == QDialog::Accepted) path = OpenDialog1->selectedFiles().value(0);
    if (!path.isEmpty()) OpenVerified(path);
    EndOpenAction();
}

void TfMain::OpenFileFromOutside(const QString& path) {
    if (path.isEmpty()) return;
    // A later call before the file opens replaces the earlier path. If the file cannot open now,
    // FormActivate or EndOpenAction picks it up later.
    mPendingFile = path;
    if (mUnlocked && ToolButton1->property(kTagProperty).toInt() == 0) OpenPendingFile();
}

void TfMain::OpenPendingFile() {
    if (mPendingFile.isEmpty() || !mUnlocked || mClosed || !BeginOpenAction()) return;
    // The pending path is cleared before opening, so a file handed in during this action is kept
    // as the next one.
    const QString path = std::exchange(mPendingFile, QString());
    OpenVerified(path);
    EndOpenAction();
}

void TfMain::OpenVerified(const QString& path) {
    if (!mAnalyse) return;
    mAnalyse->mszVDRFile = path;
    processMessages();
    // The file is read once: the verifier checks these bytes, and the analysis
    // window shows these bytes, whatever happens to the file meanwhile.
    RecordFileBytes file = RecordFileBytes::Read(path);
    bool verified = false;
    // A file that could not be read skips verification and the question entirely.
    if (file.isRead()) {
        const VerifyOutcome outcome =
            VDRVerify(path, {file.bytes.get(), file.size}, mVerifierTimeoutMs, mVerifierProgram);
        processMessages();
        // Verification can process events and close the window, so each step after it checks
        // mClosed.
        if (mClosed) return;
        verified = outcome.kind == VerifyOutcome::Kind::Verified;
        // If the user declines an unverified file, nothing is shown and the action simply ends.
        if (!verified && !AskQuestion(VerifyQuestionText(outcome))) return;
        if (mClosed) return;
    }
    // A file that could not be read (missing, too large for any recorder, out
    // of memory) goes over without bytes: its load fails, and the analysis
    // window's status bar says so. Nothing of it is shown.
    const bool read = file.isRead();
    mAnalyse->SetRecordBytes(std::move(file.bytes), file.size, verified);
    // Only a file whose bytes were read is offered to the auto import.
    if (read) mAutoImport->ImportIfEnabled(path);
    hide();
    // The main window stays hidden while the analysis window runs; EndOpenAction shows it again.
    mAnalyse->exec();
}

void TfMain::OpenArchivedRecord(const QString& fileName, const QByteArray& bytes, qint64 day) {
    // Empty bytes or an action already in progress make this call do nothing.
    if (!mAnalyse || bytes.isEmpty() || !BeginOpenAction()) return;
    mAnalyse->mszVDRFile = fileName;
    // SetRecordBytes takes an owned buffer, so the caller's QByteArray is copied into one; the
    // copy is both verified and shown.
    auto copy = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(bytes.size()));
    std::memcpy(copy.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    // The archive's bytes go through the verifier as a file from disk would.
    const VerifyOutcome outcome =
        VDRVerify(fileName, {copy.get(), size}, mVerifierTimeoutMs, mVerifierProgram);
    processMessages();
    const bool verified = outcome.kind == VerifyOutcome::Kind::Verified;
    if (!mClosed && (verified || AskQuestion(VerifyQuestionText(outcome))) && !mClosed) {
        mAnalyse->SetRecordBytes(std::move(copy), size, verified);
        mAnalyse->SetShowDay(
            ArchiveDayText(day * kArchiveSecondsPerDay).replace(QLatin1Char('-'), QLatin1Char('/')));
        hide();
        mAnalyse->exec();
    }
    // The action ends here whether the record was shown, declined or the window closed.
    EndOpenAction();
}

FleetImportWindow* TfMain::FleetImport() {
    if (!mFleetImport) {
        mFleetImport = new FleetImportWindow(this);
        // After an import, only fleet windows that already exist reload their lists.
        connect(mFleetImport, &FleetImportWindow::Finished, this, [this] {
            if (mFleetDriver) mFleetDriver->ReloadDrivers();
            if (mFleetVehicle) mFleetVehicle->ReloadVehicles();
        });
    }
    return mFleetImport;
}

FleetDriverWindow* TfMain::FleetDriver() {
    if (!mFleetDriver) {
        mFleetDriver = new FleetDriverWindow(this);
        // Records opened from the driver or vehicle window come back through OpenArchivedRecord
        // and its verification.
        connect(mFleetDriver, &FleetDriverWindow::OpenRecordRequested, this, &TfMain::OpenArchivedRecord);
    }
    return mFleetDriver;
}

FleetVehicleWindow* TfMain::FleetVehicle() {
    if (!mFleetVehicle) {
        mFleetVehicle = new FleetVehicleWindow(this);
        connect(mFleetVehicle, &FleetVehicleWindow::OpenRecordRequested, this, &TfMain::OpenArchivedRecord);
    }
    return mFleetVehicle;
}

FleetSettingsDialog* TfMain::FleetSettings() {
    if (!mFleetSettings) mFleetSettings = new FleetSettingsDialog(this);
    return mFleetSettings;
}

void TfMain::M4FleetImportClick() {
    // While an import runs, the menu brings its window forward instead of starting another one.
    if (FleetImport()->IsRunning()) {
        mFleetImport->show();
        mFleetImport->raise();
        return;
    }
    QStringList paths;
    // An attached chooser replaces both dialogs.
    if (mFleetImportChooser) {
        paths = mFleetImportChooser();
    } else {
        QMessageBox ask(QMessageBox::Question, QStringLiteral("匯入記錄檔"),
                        QStringLiteral("要匯入哪些記錄檔 ?"), QMessageBox::Cancel, this);
        QPushButton* files = ask.addButton(QStringLiteral("選擇檔案…"), QMessageBox::AcceptRole);
        QPushButton* folder = ask.addButton(QStringLiteral("整個資料夾…"), QMessageBox::AcceptRole);
        ask.exec();
        // Cancel or closing the question matches neither button, so paths stays empty and nothing
        // happens.
        if (ask.clickedButton() == files)
            paths = QFileDialog::getOpenFileNames(this, QStringLiteral("匯入記錄檔"), DownloadFolderPath(),
                                                  QStringLiteral("行車記錄檔 (*.vdr *.VDR)"));
        else if (ask.clickedButton() == folder) {
            const QString dir =
                QFileDialog::getExistingDirectory(this, QStringLiteral("匯入資料夾"), GetExePath());
            if (!dir.isEmpty()) paths << dir;
        }
    }
    if (paths.isEmpty()) return;
    // FleetRecordFiles turns the chosen files or folder into record file paths; an empty result is
    // reported and nothing is imported.
    const QStringList files = FleetRecordFiles(paths);
    if (files.isEmpty()) {
        ShowInformation(QStringLiteral("找不到任何記錄檔 (*.vdr)"));
        return;
    }
    // mFleetImport is non-null here because FleetImport() created it at the top of this method.
    mFleetImport->Start(FleetDatabase::ConfiguredAddress(), files);
    mFleetImport->show();
    mFleetImport->raise();
}

void TfMain::M4FleetDriverClick() {
    QString error;
    // The database at the configured address is set each time the window is opened, and any
    // failure is shown with its error text.
    if (!FleetDriver()->SetDatabase(FleetDatabase::ConfiguredAddress(), &error)) {
        ShowError(QStringLiteral("無法開啟車隊資料庫：%1").arg(error));
        return;
    }
    mFleetDriver->show();
    mFleetDriver->raise();
}

void TfMain::M4FleetVehicleClick() {
    QString error;
    if (!FleetVehicle()->SetDatabase(FleetDatabase::ConfiguredAddress(), &error)) {
        ShowError(QStringLiteral("無法開啟車隊資料庫：%1").arg(error));
        return;
    }
    mFleetVehicle->show();
    mFleetVehicle->raise();
}

void TfMain::M4FleetSettingsClick() {
    // Load runs before exec, so the dialog shows the current settings each time it opens.
    FleetSettings()->Load();
    mFleetSettings->exec();
}

void TfMain::RaiseFromOtherStart(const QString& file) {
    // Only a visible minimised window is restored; a window hidden behind the analysis window
    // stays hidden.
    if (isVisible() && isMinimized()) showNormal();
    // While the analysis window (or another modal window) is up, that one is
    // what the user works in; the main window stays hidden behind it.
    QWidget* target = QApplication::activeModalWidget();
    if (!target) target = this;
    if (target->isVisible()) {
        target->raise();
        target->activateWindow();
    }
    // The file then follows the same rules as a command-line file: it waits for the password and
    // for a running open action.
    OpenFileFromOutside(file);
}
