/*
 * Shows the shared timeline painter in a widget: it keeps one set of bars, recomputes the geometry
 * from the widget's size on every use, and turns mouse hover into tooltip text and a HoverChanged
 * signal. A double-click is turned into the record and day under the pointer.
 */
#include "fleet/ui/DriverTimelineView.h"

#include "common/ui/Fonts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

DriverTimelineView::DriverTimelineView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TC4DriverTimeline"));
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setFont(ProgramFont(9));
}

void DriverTimelineView::SetBars(DriverTimelineBars bars) {
    mBars = std::move(bars);
    // The minimum height fits all rows plus the 2 px inset above and below.
    setMinimumHeight(static_cast<int>(geometry().height()) + 4);
    mHover.clear();
    update();
}

TimelineGeometry DriverTimelineView::geometry() const {
    // The inset is 4 px on the left, 8 px on the right and 2 px at top and bottom.
    return DriverTimelineGeometry(QRectF(rect()).adjusted(4, 2, -8, -2), mBars.dayCount(), font(),
                                  kRowHeight);
}

QPoint DriverTimelineView::PointOf(std::int64_t day, int second) const {
    const TimelineGeometry g = geometry();
    const QRectF row = g.rowRect(static_cast<int>(day - mBars.fromDay));
    // The middle of the second's span, so that the point maps back to it.
    const double x = (g.xOf(second) + g.xOf(second + 1)) / 2;
    return QPointF(x, row.center().y()).toPoint();
}

QString DriverTimelineView::HoverTextAt(const QPoint& point) const {
    const auto hit = geometry().hit(point);
    if (!hit) return QString();
    return mBars.hoverText(mBars.fromDay + hit->first, hit->second);
}

void DriverTimelineView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintDriverTimeline(painter, geometry(), mBars, font());
}

void DriverTimelineView::mouseMoveEvent(QMouseEvent* event) {
    const QString text = HoverTextAt(event->position().toPoint());
    // Acts only when the text changes, so moving within one bar does not emit again or reopen the
    // tooltip.
    if (text != mHover) {
        mHover = text;
        setToolTip(text);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPosition().toPoint(), text, this);
        emit HoverChanged(text);
    }
    QWidget::mouseMoveEvent(event);
}

void DriverTimelineView::leaveEvent(QEvent* event) {
    // Leaving the widget clears the hover and signals an empty text once.
    if (!mHover.isEmpty()) {
        mHover.clear();
        emit HoverChanged(mHover);
    }
    QWidget::leaveEvent(event);
}

void DriverTimelineView::mouseDoubleClickEvent(QMouseEvent* event) {
    const auto hit = geometry().hit(event->position());
    if (!hit) return;
    const std::int64_t day = mBars.fromDay + hit->first;
    // No bar lies under the point in gaps, and then nothing is emitted.
    if (const TimelineBar* bar = mBars.barAt(day, hit->second))
        emit RecordDayRequested(mBars.changes[bar->change].record, day);
}
