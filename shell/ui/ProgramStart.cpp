#include "shell/ui/ProgramStart.h"

#include "shell/RecordVerification.h"

#include "link/ui/TfRS232Download.h"
#include "link/ui/TfRS232DownloadSelect.h"
#include "maps/ui/MapOpener.h"
#include "maps/ui/MapWindow.h"
#include "maps/ui/TfGPSAPIKey.h"
#include "settings/ui/TfChangePassword.h"
#include "settings/ui/TfInputPasswordEX.h"
#include "shell/ui/SingleInstance.h"
#include "shell/ui/TFlogo.h"
#include "shell/ui/TfAnalyse.h"
#include "shell/ui/TfInformation.h"
#include "shell/ui/TfMain.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <utility>

ProgramStart::ProgramStart(LineOpener opener, MapOpener::Factory maps)
    : mMaps(std::move(maps)), mOpener(std::move(opener)) {}

ProgramStart::~ProgramStart() {
    QObject::disconnect(mRequests);
    mMaps.Install(nullptr, nullptr, nullptr);
    delete mSplash;
}

void ProgramStart::Run(const QString& file, int splashWaitMs, SingleInstance* instance) {
    // A later start may ask before the main window exists: its file is kept.
    mEarlyFile = file;
    if (instance)
        mRequests =
            QObject::connect(instance, &SingleInstance::Requested, instance, [this](const QString& f) {
                if (mMain)
                    mMain->RaiseFromOtherStart(f);
                else if (!f.isEmpty())
                    mEarlyFile = f;
            });
    mBRC.SetOpener(mOpener);
    // Creating the splash loads the settings; the main window loads them again.
    mSplash = new TFlogo;
    mSplash->show();
    mSplash->repaint();
    QCoreApplication::processEvents();

    mMain = std::make_unique<TfMain>(&mBRC);
    mMain->SetVerifierProgram(VerifierProgram());
    mInformation = new TfInformation(mMain->windowTitle(), mMain.get());
    mChangePassword = new TfChangePassword(mMain.get());
    mInputPassword = new TfInputPasswordEX(mChangePassword, mMain.get());
    mAnalyse = new TfAnalyse(mVdr, mMain.get());
    mDownloadSelect = new TfRS232DownloadSelect(mMain.get());
    mDownload = new TfRS232Download(mVdr, mMain->BRC(), mDownloadSelect, mMain.get());
    mMain->SetDownloadWindows(mDownloadSelect, mDownload);
    // The map windows and the key dialog, in that order; the map windows come
    // from the factory the program installed (none in a build without them).
    // The analysis window makes its own progress window.
    mOpenStreetMap = mMaps.CreateWindow(MapProvider::OpenStreetMap, mMain.get());
    mApiKey = new TfGPSAPIKey(mMain.get());
    mGoogleMap = mMaps.CreateWindow(MapProvider::GoogleMaps, mMain.get());
    mMaps.Install(mOpenStreetMap, mGoogleMap, mApiKey);
    mAnalyse->SetMapOpener(&mMaps);
    mMain->SetApiKeyDialog(mApiKey);
    mMain->SetInformationWindow(mInformation);
    mMain->SetPasswordWindow(mInputPassword);
    mMain->SetAnalyseWindow(mAnalyse);

    if (splashWaitMs > 0) {
        QEventLoop wait;
        QTimer::singleShot(splashWaitMs, &wait, &QEventLoop::quit);
        wait.exec();
    }
    mSplash->hide();
    QCoreApplication::processEvents();
    delete mSplash;

    mMain->OpenFileFromOutside(std::exchange(mEarlyFile, QString()));
    mMain->show();
}
