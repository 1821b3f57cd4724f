#pragma once
// One marker of a day's map: a minute of an hour record with a fix.
#include "maps/MapPoint.h"

#include <QString>

struct MapMarker {
    QString label;        // "hh:mm": the hour of the record's start and the minute
    MapPoint point;       // the fix
    int hour = 0;         // index of the marker's own hour among the day's hours
    int minute = 0;       // minute of that hour, 0 to 59 (the marker's z-index)
    bool visible = false; // labelled and shown: the minute is a multiple of the interval
};
