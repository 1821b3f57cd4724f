#include "charts/ui/SpeedAxisTicker.h"

namespace {
constexpr int kLabelGap = 12;
constexpr int kMinorTicks = 4;
} // namespace

void SpeedAxisTicker::setRoom(int pixels, int labelHeight) {
    mPixels = pixels;
    mLabelHeight = labelHeight;
}

double SpeedAxisTicker::getTickStep(const QCPRange& range) {
    static constexpr double kSteps[] = {1, 2, 5, 10, 20, 25, 50, 100, 200, 500};
    if (mPixels <= 0 || mLabelHeight <= 0) return 20;
    for (double step : kSteps) {
        const double pixelsPerStep = mPixels * step / range.size();
        if (pixelsPerStep >= mLabelHeight + kLabelGap) return step;
    }
    return 500;
}

int SpeedAxisTicker::getSubTickCount(double) {
    return kMinorTicks;
}
