#pragma once
// The object that a map page reaches over the web channel (as "vdr"): the page
// tells the window that it is ready, that a marker was clicked and that the
// zoom level changed.
#include <QObject>

class MapBridge : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  public slots:
    void pageReady() { emit PageReady(); }
    // button: 1 left, 2 right.
    void markerClicked(int index, double latitude, double longitude, int button) {
        emit MarkerClicked(index, latitude, longitude, button);
    }
    void zoomChanged(int level) { emit ZoomChanged(level); }

  signals:
    void PageReady();
    void MarkerClicked(int index, double latitude, double longitude, int button);
    void ZoomChanged(int level);
};
