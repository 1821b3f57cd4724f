#include "charts/SpeedFindDriver.h"

#include "charts/ChartTime.h"

QString SpeedFindDriver(const QString& szDate, const std::vector<TDriverInfo>& drivers, int high) {
    const auto time = ChartTime::ParseDateTime(szDate);
    if (!time) return {};
    const int last = std::min(high, static_cast<int>(drivers.size()) - 1);
    const TDriverInfo* passed = nullptr;
    for (int i = 0; i <= last; ++i) {
        const TDriverInfo& d = drivers[static_cast<std::size_t>(i)];
        if (d.ActiveDate > *time) break;
        passed = &d;
    }
    if (!passed) return {};
    return passed->identity().trimmed() + QLatin1Char(' ') + passed->name().trimmed();
}
