#include "charts/ui/DragOverlay.h"

namespace {
constexpr double kArrowWidth = 16;
constexpr double kArrowLength = 5;
const QString kLayer = QStringLiteral("dragOverlay");
} // namespace

DragOverlay::DragOverlay(QCustomPlot* plot) : QCPLayerable(plot) {
    if (!plot->layer(kLayer)) {
        plot->addLayer(kLayer, plot->layer(QStringLiteral("overlay")), QCustomPlot::limAbove);
        plot->layer(kLayer)->setMode(QCPLayer::lmBuffered);
    }
    setLayer(kLayer);
}

void DragOverlay::DrawBlock(int x1, int x2) {
    mX1 = std::min(x1, x2);
    mX2 = std::max(x1, x2);
    mShown = true;
    layer()->replot();
}

void DragOverlay::hideBlock() {
    if (!mShown) return;
    mShown = false;
    layer()->replot();
}

void DragOverlay::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    painter->setAntialiasing(false);
}

void DragOverlay::draw(QCPPainter* painter) {
    if (!mShown) return;
    const QRect plotArea = parentPlot()->axisRect()->rect();
    painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(QPointF(mX1, plotArea.top()), QPointF(mX1, plotArea.bottom()));
    painter->drawLine(QPointF(mX2, plotArea.top()), QPointF(mX2, plotArea.bottom()));
    // Half the plot area's height, measured from the chart's top edge.
    const double y = plotArea.height() / 2.0;
    const int m = (mX1 + mX2) / 2;
    QCPLineEnding head(QCPLineEnding::esSpikeArrow, kArrowWidth, kArrowLength);
    painter->setPen(QPen(Qt::red, 1));
    painter->setBrush(QBrush(Qt::yellow));
    const auto arrow = [&](double from, double to) {
        painter->drawLine(QPointF(from, y), QPointF(to, y));
        const QCPVector2D dir(to - from, 0);
        if (dir.length() > 0) head.draw(painter, QCPVector2D(to, y), dir);
    };
    arrow(m - 4, mX1 + 1);
    arrow(m + 4, mX2 - 1);
}
