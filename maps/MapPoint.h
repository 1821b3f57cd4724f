#pragma once
// A point of the map: latitude and longitude in degrees.
struct MapPoint {
    double latitude = 0.0;
    double longitude = 0.0;

    bool operator==(const MapPoint&) const = default;
};
