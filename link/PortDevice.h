#pragma once
// The serial device behind a port number. Port n is /dev/ttyS<n-1> unless the
// settings file names a device for it under "SET", key "COM<n>Device" (for a
// USB adapter, COM1Device=/dev/ttyUSB0). Port 0 has a device only when named.
#include <QString>

inline constexpr int kPortNumberMin = 0;
inline constexpr int kPortNumberMax = 99;

// The settings key that names the device of port n.
QString PortDeviceKey(int nComPort);
// The device of port n; empty for a number outside 0 to 99 or for port 0 without a named device.
QString PortDeviceName(int nComPort);
