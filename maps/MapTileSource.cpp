#include "maps/MapTileSource.h"

#include "settings/Tools.h"

#ifndef VDR_VERSION
#define VDR_VERSION "0"
#endif

QString MapTileUrl() {
    const QString url =
        ReadIniString(QString::fromLatin1(kSettingsSection), QString::fromLatin1(kTileUrlKey), QString())
            .trimmed();
    return url.isEmpty() ? kDefaultTileUrl : url;
}

QString MapUserAgent() {
    return QStringLiteral("Rovan-ZuvuDuvoreru/") + QStringLiteral(VDR_VERSION) +
           QStringLiteral(" (vehicle data recorder analyser)");
}
