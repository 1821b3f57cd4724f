#include "charts/ui/TimeAxisTicker.h"

#include "charts/ChartTime.h"

#include <cmath>

namespace {
// Labels kept at least this far apart (pixels).
constexpr int kLabelGap = 8;
// Never more ticks than this, whatever the range.
constexpr double kMaxTicks = 2000;
} // namespace

void TimeAxisTicker::setStep(qint64 stepMs, const QString& format) {
    mStepMs = stepMs > 0 ? stepMs : 60000;
    mFormat = format;
}

void TimeAxisTicker::setRoom(int pixels, int labelWidth) {
    mPixels = pixels;
    mLabelWidth = labelWidth;
}

double TimeAxisTicker::getTickStep(const QCPRange& range) {
    double step = static_cast<double>(mStepMs);
    double count = range.size() / step;
    double room = kMaxTicks;
    if (mPixels > 0 && mLabelWidth > 0)
        room = std::max(1.0, double(mPixels) / double(mLabelWidth + kLabelGap));
    room = std::min(room, kMaxTicks);
    if (count > room) step *= std::ceil(count / room);
    return step;
}

int TimeAxisTicker::getSubTickCount(double) {
    return 0;
}

QVector<double> TimeAxisTicker::createTickVector(double tickStep, const QCPRange& range) {
    QVector<double> out;
    if (tickStep <= 0) return out;
    const double first = std::ceil(range.lower / tickStep) * tickStep;
    for (double t = first; t <= range.upper + 0.5; t += tickStep)
        out.append(t);
    return out;
}

QString TimeAxisTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
    return ChartTime::Format(DateTimeValue::fromMilliseconds(std::llround(tick)), mFormat);
}
