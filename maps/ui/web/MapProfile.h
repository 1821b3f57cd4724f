#pragma once
// The web profile of the map pages, shared by both map windows: it names this
// program in the User-Agent of every request (the tile service asks for that)
// and keeps a disk cache of tiles in the user's cache folder, so that a tile is
// fetched once and not at every opening.
#include <QString>

class QWebEngineProfile;

class MapProfile {
  public:
    // Made on first use, owned by the application.
    static QWebEngineProfile* Instance();
    // The cache folder: "maps" in the program's folder of the user's cache.
    static QString CacheFolder();
};
