#pragma once
// The driver window's timeline: the days of the period drawn by the timeline
// painter, a hover text for the moment under the pointer (time, state, vehicle,
// continuous driving), and a double-click that asks for the record of that
// moment on that day.
#include "fleet/DriverTimelineBars.h"
#include "fleet/ui/DriverTimelinePainter.h"

#include <QWidget>

class DriverTimelineView : public QWidget {
    Q_OBJECT
  public:
    explicit DriverTimelineView(QWidget* parent = nullptr);

    void SetBars(DriverTimelineBars bars);
    const DriverTimelineBars& bars() const { return mBars; }
    // The geometry of the rows as last laid out for the widget's size.
    TimelineGeometry geometry() const;
    // The point of the widget at that moment (the middle of its row).
    QPoint PointOf(std::int64_t day, int second) const;
    // The hover text of a point of the widget; empty outside the bars.
    QString HoverTextAt(const QPoint& point) const;
    QString HoverText() const { return mHover; }

    static constexpr int kRowHeight = 17;

  signals:
    // The pointer moved over a moment (an empty text: over nothing).
    void HoverChanged(const QString& text);
    // A double-click on a state: the archive's record of its change, and the day.
    void RecordDayRequested(qint64 record, qint64 day);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    DriverTimelineBars mBars;
    QString mHover;
};
