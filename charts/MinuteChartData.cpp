#include "charts/MinuteChartData.h"

#include "charts/ChartTime.h"
#include "charts/SpeedFindDriver.h"

namespace {
constexpr int kMinuteTextLength = 19;
constexpr std::int32_t kHalfSecondMs = 500;
} // namespace

std::optional<DateTimeValue> MinuteChartData::SelectedStart(const MinuteSelection& selection) {
    if (!selection.hasNode || !selection.hasParent) return std::nullopt;
    if (selection.text.size() == kMinuteTextLength) return ChartTime::ParseDateTime(selection.text);
    if (selection.parentText.size() == kMinuteTextLength)
        return ChartTime::ParseDateTime(selection.parentText);
    return std::nullopt;
}

bool MinuteChartData::IsMinuteOrSecond(const MinuteSelection& selection) {
    return selection.hasNode && (selection.text.size() == kMinuteTextLength ||
                                 (selection.hasParent && selection.parentText.size() == kMinuteTextLength));
}

SpeedSeries MinuteChartData::DoDrawSpeedTrack(const SpeedModel& model, const DateTimeValue& StartDate,
                                              const DateTimeValue& StopDate) {
    SpeedSeries series;
    for (int r = 0; r < model.count(); ++r) {
        const DateTimeValue a = model.time(r);
        if (a < StartDate || a >= StopDate) continue;
        series.addRun(a, kHalfSecondMs, model.minuteSamples(r));
    }
    series.finish();
    return series;
}

MinuteChartData MinuteChartData::Draw(const SpeedModel& model, const DateTimeValue& S, bool fiveMinutes,
                                      const QString& plate) {
    MinuteChartData d;
    const DateTimeValue E = S + (fiveMinutes ? 5 : 1) * DateTimeValue::kMsPerMinute;
    d.mLineWidth = fiveMinutes ? 1 : 2;
    d.mAxis.from = S;
    d.mAxis.to = E;
    d.mAxis.stepMs = fiveMinutes ? 5 * DateTimeValue::kMsPerSecond : DateTimeValue::kMsPerSecond;
    d.mAxis.format = fiveMinutes ? QStringLiteral("nn:ss") : QStringLiteral("ss");
    d.mAxis.title = fiveMinutes ? QStringLiteral("時間區間 (mm:ss)") : QStringLiteral("時間區間 (秒)");
    d.mTitle = {QStringLiteral("行車速度圖(%1)").arg(ChartTime::Format(S, u"yyyy/mm/dd hh:nn:ss")),
                QStringLiteral("車牌號碼：%1").arg(plate)};
    d.mSeries = DoDrawSpeedTrack(model, S, E);
    return d;
}

ChartReadOut MinuteChartData::readOut(const DateTimeValue& t, const std::vector<TDriverInfo>& drivers) const {
    ChartReadOut r;
    r.time = t;
    r.index = mSeries.indexAt(t);
    if (r.index < 0) return r;
    r.visible = true;
    r.speed = mSeries.y(r.index);
    r.halfSecond = t.millisecond() < 500 ? 0 : 5;
    const QString clock = ChartTime::Format(t, u"hh:nn:ss");
    r.status = QStringLiteral(" %1.%2 車速：%3 KM/H").arg(clock).arg(r.halfSecond).arg(r.speed);
    r.line = QStringLiteral("%1.%2 %3 km/h").arg(clock).arg(r.halfSecond).arg(r.speed);
    r.driver = SpeedFindDriver(ChartTime::Format(t, u"yyyy/mm/dd hh:nn:ss"), drivers,
                               static_cast<int>(drivers.size()) - 1);
    return r;
}
