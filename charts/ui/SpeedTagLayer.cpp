#include "charts/ui/SpeedTagLayer.h"

#include "charts/ui/SpeedChartWidget.h"

SpeedTagLayer::SpeedTagLayer(QCustomPlot* plot, std::function<std::vector<SpeedTag>()> tags)
    : QCPLayerable(plot, QStringLiteral("overlay")), mTags(std::move(tags)) {}

QFont SpeedTagLayer::TagFont() {
    QFont f = SpeedChartWidget::ChartFont(8, true);
    f.setFixedPitch(true);
    return f;
}

void SpeedTagLayer::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    painter->setAntialiasing(false);
}

void SpeedTagLayer::draw(QCPPainter* painter) {
    if (!mTags) return;
    auto* chart = qobject_cast<SpeedChartWidget*>(parentPlot());
    if (!chart) return;
    painter->save();
    for (const SpeedTag& tag : mTags())
        DoDrawSpeedTag(*painter, std::round(chart->pixelOfTime(tag.anchorX)),
                       std::round(chart->pixelOfSpeed(tag.anchorY)), tag.caption);
    painter->restore();
}

void SpeedTagLayer::DoDrawSpeedTag(QPainter& painter, double px, double py, const QString& szCaption) {
    const QString caption = szCaption.trimmed();
    painter.setFont(TagFont());
    const QFontMetrics metrics(painter.font());
    const int w = metrics.horizontalAdvance(caption);
    // The height of the text "1": the font's line height.
    const int h = metrics.height();
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.setBrush(QBrush(Qt::yellow));
    // The pointer, tip on the speed line.
    const QPointF triangle[3] = {{px, py}, {px - 4, py - 11}, {px + 4, py - 11}};
    painter.drawPolygon(triangle, 3);
    // The box, from (px - 10, py - 28) to (px - 6 + w, py - 26 + h).
    painter.drawRect(QRectF(QPointF(px - 10, py - 28), QPointF(px - 6 + w, py - 26 + h)));
    painter.setPen(QColor(0, 0, 128));
    painter.drawText(QRectF(px - 8, py - 27, w + 2, h), Qt::AlignLeft | Qt::AlignTop, caption);
    // A yellow stroke over the pointer's top edge joins box and pointer.
    painter.setPen(QPen(Qt::yellow, 2));
    painter.drawLine(QPointF(px - 3, py - 10), QPointF(px + 3, py - 10));
    painter.setPen(QPen(Qt::black, 1));
}
