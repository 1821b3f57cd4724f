/*
 * Draws a driver's days as rows of state bars over a 24-hour axis and maps points back to days and
 * seconds. TimelineGeometry, built by DriverTimelineGeometry from font metrics, holds the area,
 * the label column, the scale band and the row height. Painting and hit testing both use it, so a
 * point maps back to what is drawn under it. PaintDriverTimeline paints in layers: the hour grid
 * and scale, the day labels and rules, the state bars with their four-hour band, the
 * vehicle-change markers, the over-limit ticks, and last the outline. PaintDriverTimelineKey draws
 * the matching legend.
 */
#include "fleet/ui/DriverTimelinePainter.h"

#include "analysis/TDriverInfo.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
struct StateLook {
    QColor colour;
    double height; // share of the row's bar space
    Qt::BrushStyle pattern;
};

// Each state's height is a share of the bar space, so a bar's height can be told apart without
// colour. Any state not listed gets a low grey bar.
StateLook lookOf(std::uint8_t state) {
    switch (state) {
    case kStateDriving:
        return {kTimelineDriving, 1.0, Qt::SolidPattern};
    case kStateStopped:
        return {kTimelineStopped, 0.7, Qt::SolidPattern};
    case kStateStandby:
        return {kTimelineStandby, 0.45, Qt::BDiagPattern};
    case kStateResting:
        return {kTimelineRest, 0.25, Qt::SolidPattern};
    default:
        return {kTimelineNoState, 0.12, Qt::SolidPattern};
    }
}

// The rows keep a band on top for the four-hour mark and one below for the ticks.
constexpr double kMarkBand = 0.16;
// With both bands at 0.16, bars get 68% of the row: in a 50 px row, a driving bar is 34 px tall
// and a rest bar 8.5 px.
constexpr double kTickBand = 0.16;
} // namespace

QRectF TimelineGeometry::rowRect(int dayIndex) const {
    // Row i lies i row heights below the scale; the index is not range-checked, so an index
    // outside the days gives a rectangle outside the grid.
    return QRectF(area.left() + labelWidth, area.top() + scaleHeight + rowHeight * dayIndex,
                  area.width() - labelWidth, rowHeight);
}

double TimelineGeometry::xOf(int second) const {
    // Linear over the bar width: second 0 is at its left edge, 43200 is halfway, and 86400 is at
    // the right edge.
    return area.left() + labelWidth + (area.width() - labelWidth) * second / double(kSecondsPerDay);
}

std::optional<std::pair<int, int>> TimelineGeometry::hit(const QPointF& p) const {
    const double left = area.left() + labelWidth;
    const double width = area.width() - labelWidth;
    const double top = area.top() + scaleHeight;
    // Points over the labels, in the scale band or right of the bars give nothing; the day check
    // below drops points under the last row.
    if (width <= 0 || rowHeight <= 0 || p.x() < left || p.x() >= left + width || p.y() < top)
        return std::nullopt;
    const int dayIndex = static_cast<int>((p.y() - top) / rowHeight);
    if (dayIndex >= days) return std::nullopt;
    const int second =
        std::clamp(static_cast<int>((p.x() - left) / width * kSecondsPerDay), 0, kSecondsPerDay - 1);
    return std::make_pair(dayIndex, second);
}

TimelineGeometry DriverTimelineGeometry(const QRectF& area, int days, const QFont& font, double rowHeight,
                                        const QPaintDevice* device) {
    // With no device, the metrics are the screen's.
    const QFontMetricsF fm = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    TimelineGeometry g;
    g.area = area;
    // The label column fits the sample label plus one average character of gap.
    g.labelWidth = fm.horizontalAdvance(QStringLiteral("00/00 (日)")) + fm.averageCharWidth();
    g.scaleHeight = fm.height() * 1.3;
    g.rowHeight = rowHeight;
    // A negative day count is taken as zero rows.
    g.days = std::max(0, days);
    return g;
}

QString TimelineDayLabel(std::int64_t day) {
    static const QString weekdays = QStringLiteral("日一二三四五六");
    const QString text = ArchiveDayText(day * kArchiveSecondsPerDay); // yyyy-mm-dd
    // Day 0 gives (0 + 4) % 7 = 4, "四". The extra + 7 keeps negative days in range: day −5 gives
    // −1, then 6, "六".
    const int weekday = static_cast<int>(((day + 4) % 7 + 7) % 7);    // 1970-01-01 was a Thursday
    // Month and day are cut from characters 5–6 and 8–9 of the yyyy-mm-dd text.
    return QStringLiteral("%1/%2 (%3)").arg(text.mid(5, 2), text.mid(8, 2), weekdays.mid(weekday, 1));
}

void PaintDriverTimeline(QPainter& painter, const TimelineGeometry& g, const DriverTimelineBars& bars,
                         const QFont& font) {
    // Save and restore keep the caller's pen, brush and font unchanged.
    painter.save();
    painter.setFont(font);
    const QFontMetricsF fm(font, painter.device());
    const double left = g.area.left() + g.labelWidth;
    const double right = g.area.right();
    const double top = g.area.top() + g.scaleHeight;
    const double bottom = top + g.rowHeight * g.days;
    // Line width scales with the row height, so lines stay visible at print resolution; it is
    // never less than 1.
    const double thin = std::max(1.0, g.rowHeight / 40.0);

    // Hour scale and grid.
    for (int h = 0; h <= 24; ++h) {
        // Draws 25 vertical lines, one per hour including 24, with every sixth hour darker; labels
        // are written every two hours.
        const double x = g.xOf(h * 3600);
        const bool major = h % 6 == 0;
        painter.setPen(QPen(major ? QColor(120, 120, 120) : QColor(215, 215, 215), thin));
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
        if (h % 2 == 0) {
            painter.setPen(Qt::black);
            const QString label = QString::number(h);
            const double w = fm.horizontalAdvance(label);
            // The label is clamped inside the bar span, so "0" and "24" do not overhang the ends.
            painter.drawText(QPointF(std::clamp(x - w / 2, left, right - w), g.area.top() + fm.ascent()),
                             label);
        }
    }
    // Day rows: label and separating line.
    for (int i = 0; i < g.days; ++i) {
        const QRectF row = g.rowRect(i);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(g.area.left(), row.top(), g.labelWidth, row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, TimelineDayLabel(bars.fromDay + i));
        painter.setPen(QPen(QColor(160, 160, 160), thin));
        painter.drawLine(QPointF(left, row.bottom()), QPointF(right, row.bottom()));
    }

    // State bars, standing on the row's baseline above the tick band.
    painter.setPen(Qt::NoPen);
    const double barSpace = g.rowHeight * (1.0 - kMarkBand - kTickBand);
    for (const TimelineBar& b : bars.bars) {
        const int i = static_cast<int>(b.day - bars.fromDay);
        // Bars outside the shown days are skipped.
        if (i < 0 || i >= g.days) continue;
        const QRectF row = g.rowRect(i);
        const StateLook look = lookOf(b.state);
        const double baseline = row.bottom() - g.rowHeight * kTickBand;
        const double h = barSpace * look.height;
        // A very short state still shows at least a line's width.
        const double x0 = g.xOf(b.from), x1 = std::max(g.xOf(b.to), x0 + thin);
        const QRectF r(x0, baseline - h, x1 - x0, h);
        if (look.pattern == Qt::SolidPattern) {
            painter.fillRect(r, look.colour);
        } else {
            // The hatch is laid over the colour, so standby reads both on screen and in
            // black-and-white.
            painter.fillRect(r, look.colour);
            painter.fillRect(r, QBrush(Qt::black, look.pattern));
        }
        // A non-negative overFrom marks the second where continuous driving reached four hours;
        // the band runs from there to the bar's end, inside the mark band.
        if (b.overFrom >= 0) {
            const double ox = g.xOf(b.overFrom);
            painter.fillRect(QRectF(ox, row.top() + g.rowHeight * 0.02, std::max(x1 - ox, thin),
                                    g.rowHeight * (kMarkBand - 0.02)),
                             kTimelineOverFourHours);
        }
    }
    // Changes of vehicle.
    for (const TimelineVehicleChange& v : bars.vehicleChanges) {
        const int i = static_cast<int>(v.day - bars.fromDay);
        if (i < 0 || i >= g.days) continue;
        const QRectF row = g.rowRect(i);
        const double x = g.xOf(v.second);
        painter.setPen(QPen(Qt::black, thin * 1.5));
        painter.drawLine(QPointF(x, row.top() + g.rowHeight * kMarkBand), QPointF(x, row.bottom()));
        QPainterPath triangle;
        // The triangle is 1.4 mark bands wide and hangs across the boundary between the mark band
        // and the bar space.
        const double s = g.rowHeight * kMarkBand * 1.4;
        triangle.moveTo(x - s / 2, row.top() + g.rowHeight * kMarkBand - s * 0.2);
        triangle.lineTo(x + s / 2, row.top() + g.rowHeight * kMarkBand - s * 0.2);
        triangle.lineTo(x, row.top() + g.rowHeight * kMarkBand + s * 0.6);
        triangle.closeSubpath();
        painter.fillPath(triangle, Qt::black);
    }
    // Minutes over the speed limit.
    painter.setPen(QPen(kTimelineOverLimit, std::max(thin, (g.xOf(60) - g.xOf(0)))));
    for (const TimelineTick& t : bars.overLimit) {
        const int i = static_cast<int>(t.day - bars.fromDay);
        if (i < 0 || i >= g.days) continue;
        const QRectF row = g.rowRect(i);
        const double x = g.xOf(t.second + 30);
        painter.drawLine(QPointF(x, row.bottom() - g.rowHeight * kTickBand * 0.9),
                         QPointF(x, row.bottom() - thin));
    }
    // The outline is drawn last so that it lies over the bars' edges.
    painter.setPen(QPen(Qt::black, thin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(left, top, right - left, bottom - top));
    painter.restore();
}

void PaintDriverTimelineKey(QPainter& painter, const QPointF& topLeft, const QFont& font) {
    painter.save();
    painter.setFont(font);
    const QFontMetricsF fm(font, painter.device());
    const double h = fm.height();
    double x = topLeft.x();
    const auto swatch = [&](const QColor& colour, Qt::BrushStyle pattern, double share, const QString& text) {
        // Swatch heights repeat the bar shares, so the key reads like the bars: driving is full
        // height and rest a quarter.
        const QRectF r(x, topLeft.y() + h * (1.0 - share), h * 1.6, h * share);
        painter.fillRect(r, colour);
        if (pattern != Qt::SolidPattern) painter.fillRect(r, QBrush(Qt::black, pattern));
        x += h * 1.6 + fm.averageCharWidth() * 0.6;
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x, topLeft.y() + fm.ascent()), text);
        x += fm.horizontalAdvance(text) + h;
    };
    swatch(kTimelineDriving, Qt::SolidPattern, 1.0, TimelineStateName(kStateDriving));
    swatch(kTimelineStopped, Qt::SolidPattern, 0.7, TimelineStateName(kStateStopped));
    swatch(kTimelineStandby, Qt::BDiagPattern, 0.45, TimelineStateName(kStateStandby));
    swatch(kTimelineRest, Qt::SolidPattern, 0.25, TimelineStateName(kStateResting));
    swatch(kTimelineOverFourHours, Qt::SolidPattern, 0.3, QStringLiteral("連續駕駛達 4 小時"));
    swatch(kTimelineOverLimit, Qt::SolidPattern, 0.5, QStringLiteral("超速"));
    // The vehicle-change entry is a plain black line, like the markers in the rows.
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(QPointF(x + h * 0.3, topLeft.y()), QPointF(x + h * 0.3, topLeft.y() + h));
    painter.drawText(QPointF(x + h * 0.8, topLeft.y() + fm.ascent()), QStringLiteral("換車"));
    painter.restore();
}
