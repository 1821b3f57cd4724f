#pragma once
// The map provider that the setting MapType chooses: 2 is OpenStreetMap, every
// other value Google Maps.
#include <cstdint>

enum class MapProvider { GoogleMaps, OpenStreetMap };

inline constexpr std::int32_t kMapTypeGoogle = 1;
inline constexpr std::int32_t kMapTypeOpenStreetMap = 2;

constexpr MapProvider MapProviderFor(std::int32_t mapType) {
    return mapType == kMapTypeOpenStreetMap ? MapProvider::OpenStreetMap : MapProvider::GoogleMaps;
}
