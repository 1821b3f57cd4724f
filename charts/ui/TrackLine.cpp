#include "charts/ui/TrackLine.h"

#include <QPainter>

TrackLine::TrackLine(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedWidth(1);
}

void TrackLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPen pen(QColor(0, 128, 255));
    pen.setStyle(Qt::DotLine);
    pen.setWidth(1);
    p.setPen(pen);
    p.drawLine(0, 0, 0, height() - 1);
}
