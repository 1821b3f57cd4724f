#pragma once
// The points of one speed line: runs of evenly spaced samples (a minute record's
// 120 half-second speeds, an hour record's 60 minute averages) kept in
// ascending time order, as the chart line holds them. Points with equal times
// keep the order in which they were added, so the line reads the same as one
// built point by point.
//
// The points are not copied out one by one: a run is its start, its spacing
// and its bytes, so a whole record of 65,535 minutes costs its 7.9 MB of speeds
// and a few bytes per minute. Sums of speeds are kept per run, so a distance
// over any span costs two searches and at most two runs' worth of additions.
#include "settings/DateTimeValue.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

class SpeedSeries {
  public:
    // Metres covered in half a second at 1 km/h, as the distance counts them.
    static constexpr double kMetresPerHalfSecondKmh = 0.138888889;

    SpeedSeries() = default;

    // Adds a run: values[j] at start + j * stepMs. Call finish() after the last.
    void addRun(const DateTimeValue& start, std::int32_t stepMs, std::span<const std::uint8_t> values);
    // Sorts the runs into time order; queries are valid afterwards.
    void finish();

    std::int64_t count() const { return mCount; }
    bool isEmpty() const { return mCount == 0; }
    DateTimeValue x(std::int64_t i) const;
    int y(std::int64_t i) const;

    // The last point whose time is at or before t, or -1 when t is before the first.
    std::int64_t lastAtOrBefore(const DateTimeValue& t) const;
    // The first i (0 .. count - 2) with x(i) <= t < x(i + 1), or -1 when there
    // is none (t before the first point, at or after the last one).
    std::int64_t indexAt(const DateTimeValue& t) const;
    // The number of points whose time is before t.
    std::int64_t countBefore(const DateTimeValue& t) const;
    // The sum of the speeds of the first n points.
    std::int64_t speedSum(std::int64_t n) const;

    // Metres driven from idFrom up to idTo: speed x 0.138888889 summed over the
    // points with idFrom <= x < idTo (the two times swapped when idFrom > idTo).
    double CalcDistance(const DateTimeValue& idFrom, const DateTimeValue& idTo) const;

    // Calls f(x in ms, speed) for every point in order.
    template <class F> void forEachPoint(F&& f) const { forEachPointIn(0, mCount, f); }
    // The same for the points first .. last - 1.
    template <class F> void forEachPointIn(std::int64_t first, std::int64_t last, F&& f) const {
        if (first >= last || first >= mCount) return;
        for (std::size_t k = runOfPoint(std::max<std::int64_t>(first, 0)); k < mRuns.size(); ++k) {
            const Run& r = mRuns[k];
            if (r.firstPoint >= last) break;
            const std::uint8_t* v = mValues.data() + r.valueAt;
            const std::int32_t from =
                static_cast<std::int32_t>(std::max<std::int64_t>(first - r.firstPoint, 0));
            const std::int32_t to =
                static_cast<std::int32_t>(std::min<std::int64_t>(last - r.firstPoint, r.count));
            std::int64_t x = r.start + static_cast<std::int64_t>(r.step) * from;
            for (std::int32_t j = from; j < to; ++j, x += r.step)
                f(x, static_cast<int>(v[j]));
        }
    }

    // Bytes held by the series (speeds and run table).
    std::size_t memoryBytes() const;

    struct Run {
        std::int64_t start = 0;      // time of the run's first point, ms
        std::int32_t step = 0;       // ms between two points
        std::int32_t count = 0;      // points in the run
        std::int64_t valueAt = 0;    // index of the first value
        std::int64_t firstPoint = 0; // index of the first point in the series
        std::int64_t sumBefore = 0;  // speed sum of all points before the run
        std::int64_t seq = 0;        // order of adding
        std::int64_t last() const { return start + static_cast<std::int64_t>(step) * (count - 1); }
    };
    const std::vector<Run>& runs() const { return mRuns; }

  private:
    std::size_t runOfPoint(std::int64_t i) const;
    // The last run whose start is <= t (or < t when strict), or -1.
    std::int64_t lastRunFrom(std::int64_t t, bool strict) const;

    std::vector<std::uint8_t> mValues;
    std::vector<Run> mRuns;
    std::int64_t mCount = 0;
};
