#pragma once
// Models for the chart tests, built from blocks made in code.
#include "analysis/GpsDecoder.h"
#include "analysis/SpeedDecoder.h"
#include "analysis/TDriverInfo.h"
#include "fixtures/GpsBuilder.h"
#include "fixtures/SpeedBuilder.h"

#include <QByteArray>
#include <memory>

inline Bytes ChartBytes(const QByteArray& b) {
    return Bytes(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size()));
}

inline std::shared_ptr<const SpeedModel> SpeedOf(const SpeedBuilder& b) {
    return DecodeSpeedRecord(ChartBytes(b.bytes()));
}

inline std::shared_ptr<const GpsModel> GpsOf(const GpsBuilder& b) {
    return DecodeGpsRecord(ChartBytes(b.bytes()));
}

inline DateTimeValue At(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return *DateTimeValue::fromParts(y, mo, d, h, mi, s, ms);
}

// A driver activity change as the decoder leaves it in the list.
inline TDriverInfo Change(const DateTimeValue& at, const QString& driver, std::uint8_t activity) {
    TDriverInfo d;
    d.ActiveDate = at;
    d.ActiveType = activity;
    d.szDriver = driver;
    return d;
}
