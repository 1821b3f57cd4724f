#pragma once
// What a speed chart's tracking read-out shows for the time under the mouse.
#include "settings/DateTimeValue.h"

#include <QString>
#include <cstdint>

struct ChartReadOut {
    bool visible = false;    // a sample lies under the mouse (speed != -1)
    DateTimeValue time;      // the time at the mouse
    std::int64_t index = -1; // the sample read out
    int speed = -1;          // km/h
    int halfSecond = 0;      // 0 below 500 ms, else 5
    QString status;          // the status bar's middle panel
    QString line;            // time and speed (L4Track, L4TrackAll, P4GPSTrack)
    QString driver;          // the driver at the time (L4Track2, L4TrackAll2)
};
