#include "maps/ui/web/MapProfile.h"

#include "maps/MapTileSource.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

QString MapProfile::CacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/maps");
}

QWebEngineProfile* MapProfile::Instance() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        // A named profile is a persistent one: its cache outlives the run.
        profile = new QWebEngineProfile(QStringLiteral("maps"), QCoreApplication::instance());
        profile->setCachePath(CacheFolder() + QStringLiteral("/http"));
        profile->setPersistentStoragePath(CacheFolder() + QStringLiteral("/storage"));
        profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile->setHttpUserAgent(MapUserAgent());
        // The pages ship inside the program (qrc:) and draw tiles and scripts
        // from the map servers.
        profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        profile->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    }
    return profile;
}
