#include "link/PortDevice.h"

#include "settings/Tools.h"

QString PortDeviceKey(int nComPort) {
    return QStringLiteral("COM%1Device").arg(nComPort);
}

QString PortDeviceName(int nComPort) {
    if (nComPort < kPortNumberMin || nComPort > kPortNumberMax) return {};
    const QString named =
        ReadIniString(QString::fromLatin1(kSettingsSection), PortDeviceKey(nComPort), QString()).trimmed();
    if (!named.isEmpty()) return named;
    if (nComPort == 0) return {};
    return QStringLiteral("/dev/ttyS%1").arg(nComPort - 1);
}
