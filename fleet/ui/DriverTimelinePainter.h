#pragma once
// Draws a driver's timeline: one row per day from 00:00 to 24:00 under an hour
// scale, each state as a bar whose colour and height tell it apart on screen
// and on a black-and-white print (driving tallest and darkest, rest lowest and
// lightest, standby hatched), the stretches where continuous driving has
// reached four hours under a red band, the changes of vehicle as black lines
// with a triangle, and the minutes over the speed limit as ticks under the bar.
// The window and the printed report both draw with it.
#include "fleet/DriverTimelineBars.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <optional>
#include <utility>

class QPainter;
class QPaintDevice;

inline const QColor kTimelineDriving(0, 60, 170);
inline const QColor kTimelineStopped(230, 140, 0);
inline const QColor kTimelineStandby(140, 190, 240);
inline const QColor kTimelineRest(110, 200, 110);
inline const QColor kTimelineNoState(200, 200, 200);
inline const QColor kTimelineOverFourHours(220, 0, 0);
inline const QColor kTimelineOverLimit(200, 0, 160);

// Where the rows lie in the area given to the timeline.
struct TimelineGeometry {
    QRectF area;
    double labelWidth = 0;
    double scaleHeight = 0;
    double rowHeight = 0;
    int days = 0;

    QRectF rowRect(int dayIndex) const; // the bar part of the row (right of the label)
    double xOf(int second) const;
    // The day index and second of the day under a point; nothing outside the rows.
    std::optional<std::pair<int, int>> hit(const QPointF& point) const;
    double height() const { return scaleHeight + rowHeight * days; }
};

// font: the labels' font (the day labels and the hour scale take their sizes from it).
// device: where it will be drawn (text sizes depend on its resolution); nullptr: the screen.
TimelineGeometry DriverTimelineGeometry(const QRectF& area, int days, const QFont& font, double rowHeight,
                                        const QPaintDevice* device = nullptr);
void PaintDriverTimeline(QPainter& painter, const TimelineGeometry& geometry, const DriverTimelineBars& bars,
                         const QFont& font);
// The key of the colours, one line: as wide as needed, height of the font.
void PaintDriverTimelineKey(QPainter& painter, const QPointF& topLeft, const QFont& font);
// "06/08 (二)": the day's label.
QString TimelineDayLabel(std::int64_t day);
