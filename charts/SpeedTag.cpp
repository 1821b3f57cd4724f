#include "charts/SpeedTag.h"

namespace {
constexpr int kMinimumPoints = 120;
}

QString SpeedTagCaption(const TDriverInfo& info) {
    QString status;
    if (info.poweredOff()) status += QStringLiteral("[關機]");
    if (info.poweredOn()) status += QStringLiteral("[有開機]");
    switch (info.stateCode()) {
    case kStateDriving:
        status += QStringLiteral("[行駛中]");
        break;
    case kStateStopped:
        status += QStringLiteral("[車停中]");
        break;
    case kStateStandby:
        status += QStringLiteral("[待班中]");
        break;
    case kStateResting:
        if (!info.poweredOff()) status += QStringLiteral("[休息中]");
        break;
    default:
        break;
    }
    const QString driver = info.szDriver.isEmpty() ? QStringLiteral("無") : info.szDriver;
    return (driver + QStringLiteral("：") + status).trimmed();
}

std::vector<SpeedTag> SpeedTags(const SpeedSeries& series, const DateTimeValue& axisMax,
                                const std::vector<TDriverInfo>& drivers) {
    std::vector<SpeedTag> out;
    if (series.count() < kMinimumPoints) return out;
    const DateTimeValue first = series.x(0);
    for (const TDriverInfo& d : drivers) {
        const DateTimeValue t = d.ActiveDate;
        if (t < first || t >= axisMax) continue;
        SpeedTag tag;
        tag.at = t;
        tag.caption = SpeedTagCaption(d);
        const std::int64_t i = series.indexAt(t);
        tag.anchorX = i >= 0 ? series.x(i) : t;
        tag.anchorY = i >= 0 ? series.y(i) : 0;
        out.push_back(tag);
    }
    return out;
}
