#pragma once
// One two-point piece of the Google route: from the fix of a minute to the fix
// of the next minute of the same hour, coloured by the first minute's speed.
#include "maps/MapPoint.h"

#include <QString>

struct MapSegment {
    MapPoint from;
    MapPoint to;
    int speed = 0;  // km/h of the first minute
    QString colour; // "#rrggbb", lower case
};
