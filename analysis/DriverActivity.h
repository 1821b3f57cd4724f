#pragma once
// The driver activity model of a record file: the changes of driver activity
// in block order (gmDI) with their durations and marks, and the dates they fall
// on, from which the list shows a chosen range.
#include "analysis/DriverActivityListing.h"
#include "analysis/TDriverInfo.h"
#include "analysis/ValueHelpers.h"

#include <QStringList>
#include <functional>
#include <vector>

class DriverActivity {
  public:
    // Rebuilds the model from block 03H: decodes it, sorts the dates and works
    // out the durations and marks. A missing, empty or wrongly sized block
    // leaves the model empty and gives false. pump, when given, is called at
    // points where the caller may handle pending events.
    bool Analyse(Bytes block, const std::function<void()>& pump = {});
    void Clear();

    const std::vector<TDriverInfo>& gmDI() const { return mRecords; }
    // The items of the date lists, sorted ascending; a date appears once for
    // every run of records on it.
    const QStringList& dates() const { return mDates; }
    // The range the first listing shows: the last date alone (no bounds when
    // there are no dates).
    DriverDateRange defaultRange() const;
    // The first date to the last.
    DriverDateRange wholeRange() const;
    // The rows of the records in the range and the closing row.
    std::vector<DriverRow> Rows(const DriverDateRange& range) const;
    // The same, of records from .. to - 1 only (a part of the list).
    std::vector<DriverRow> Rows(const DriverDateRange& range, int from, int to) const;

  private:
    std::vector<TDriverInfo> mRecords;
    QStringList mDates;
};
