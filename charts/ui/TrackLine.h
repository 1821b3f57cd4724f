#pragma once
// The tracking line of a speed chart: a 1-pixel vertical dotted line in
// red 0, green 128, blue 255 that marks the mouse's time.
#include <QWidget>

class TrackLine : public QWidget {
    Q_OBJECT
  public:
    explicit TrackLine(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
