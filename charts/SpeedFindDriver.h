#pragma once
// The driver at a time, as the speed charts' read-out shows it.
#include "analysis/TDriverInfo.h"

#include <QString>
#include <vector>

// Walks drivers[0 .. high] and stops at the first change later than the time
// of szDate ("yyyy/mm/dd hh:nn:ss"); gives "<identity> <name>" (each trimmed)
// of the last change passed. Empty when the text does not parse, the array is
// empty or the time is before the first change.
QString SpeedFindDriver(const QString& szDate, const std::vector<TDriverInfo>& drivers, int high);
