#pragma once
// Where the OpenStreetMap window takes its tiles from, and how the map pages
// name this program to the servers they reach.
//
// The tile address is a template with {s} (one of the mirrors "a", "b", "c"),
// {z}, {x} and {y}; it is read from the key "OSMTileURL" of section "SET" of
// the settings file, so that a company's own tile server (or a test's) can
// stand in for the public one. A missing or blank key means the public service.
#include <QString>

inline constexpr const char* kTileUrlKey = "OSMTileURL";
inline const QString kDefaultTileUrl = QStringLiteral("https://{s}.tile.openstreetmap.org/{z}/{x}/{y}.png");
inline const QString kTileSubdomains = QStringLiteral("abc");

// The tile address template in force.
QString MapTileUrl();
// "Rovan-ZuvuDuvoreru/<version> (vehicle data recorder analyser)".
QString MapUserAgent();
