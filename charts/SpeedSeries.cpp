#include "charts/SpeedSeries.h"

#include <algorithm>

void SpeedSeries::addRun(const DateTimeValue& start, std::int32_t stepMs,
                         std::span<const std::uint8_t> values) {
    if (values.empty() || stepMs <= 0) return;
    Run run;
    run.start = start.milliseconds();
    run.step = stepMs;
    run.count = static_cast<std::int32_t>(values.size());
    run.valueAt = static_cast<std::int64_t>(mValues.size());
    run.seq = static_cast<std::int64_t>(mRuns.size());
    mValues.insert(mValues.end(), values.begin(), values.end());
    mRuns.push_back(run);
}

void SpeedSeries::finish() {
    std::stable_sort(mRuns.begin(), mRuns.end(),
                     [](const Run& a, const Run& b) { return a.start < b.start; });
    // Runs that overlap in time (a repeated minute, a record starting within
    // the previous one) are split into single points, merged in time order,
    // points of equal time in the order they were added; the rest stay whole.
    struct Point {
        std::int64_t x;
        std::int64_t seq;
        std::int32_t j;
        std::int64_t valueAt;
    };
    std::vector<Run> sorted;
    sorted.reserve(mRuns.size());
    std::vector<Point> points;
    for (std::size_t k = 0; k < mRuns.size();) {
        std::size_t m = k + 1;
        std::int64_t last = mRuns[k].last();
        while (m < mRuns.size() && mRuns[m].start <= last) {
            last = std::max(last, mRuns[m].last());
            ++m;
        }
        if (m == k + 1) {
            sorted.push_back(mRuns[k]);
        } else {
            points.clear();
            for (std::size_t c = k; c < m; ++c) {
                const Run& r = mRuns[c];
                for (std::int32_t j = 0; j < r.count; ++j)
                    points.push_back(
                        {r.start + static_cast<std::int64_t>(r.step) * j, r.seq, j, r.valueAt + j});
            }
            std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
                if (a.x != b.x) return a.x < b.x;
                return a.seq != b.seq ? a.seq < b.seq : a.j < b.j;
            });
            for (const Point& p : points) {
                Run r;
                r.start = p.x;
                r.step = 1;
                r.count = 1;
                r.valueAt = p.valueAt;
                r.seq = p.seq;
                sorted.push_back(r);
            }
        }
        k = m;
    }
    mRuns = std::move(sorted);
    std::int64_t first = 0, sum = 0;
    for (Run& r : mRuns) {
        r.firstPoint = first;
        r.sumBefore = sum;
        first += r.count;
        for (std::int32_t j = 0; j < r.count; ++j)
            sum += mValues[static_cast<std::size_t>(r.valueAt + j)];
    }
    mCount = first;
}

std::size_t SpeedSeries::runOfPoint(std::int64_t i) const {
    const auto it = std::upper_bound(mRuns.begin(), mRuns.end(), i,
                                     [](std::int64_t v, const Run& r) { return v < r.firstPoint; });
    return static_cast<std::size_t>(it - mRuns.begin()) - 1;
}

DateTimeValue SpeedSeries::x(std::int64_t i) const {
    const Run& r = mRuns[runOfPoint(i)];
    return DateTimeValue::fromMilliseconds(r.start + static_cast<std::int64_t>(r.step) * (i - r.firstPoint));
}

int SpeedSeries::y(std::int64_t i) const {
    const Run& r = mRuns[runOfPoint(i)];
    return mValues[static_cast<std::size_t>(r.valueAt + (i - r.firstPoint))];
}

std::int64_t SpeedSeries::lastRunFrom(std::int64_t t, bool strict) const {
    const auto it = strict ? std::lower_bound(mRuns.begin(), mRuns.end(), t,
                                              [](const Run& r, std::int64_t v) { return r.start < v; })
                           : std::upper_bound(mRuns.begin(), mRuns.end(), t,
                                              [](std::int64_t v, const Run& r) { return v < r.start; });
    return static_cast<std::int64_t>(it - mRuns.begin()) - 1;
}

std::int64_t SpeedSeries::lastAtOrBefore(const DateTimeValue& t) const {
    const std::int64_t k = lastRunFrom(t.milliseconds(), false);
    if (k < 0) return -1;
    const Run& r = mRuns[static_cast<std::size_t>(k)];
    const std::int64_t j = std::min<std::int64_t>((t.milliseconds() - r.start) / r.step, r.count - 1);
    return r.firstPoint + j;
}

std::int64_t SpeedSeries::indexAt(const DateTimeValue& t) const {
    const std::int64_t i = lastAtOrBefore(t);
    return i >= 0 && i <= mCount - 2 ? i : -1;
}

std::int64_t SpeedSeries::countBefore(const DateTimeValue& t) const {
    const std::int64_t k = lastRunFrom(t.milliseconds(), true);
    if (k < 0) return 0;
    const Run& r = mRuns[static_cast<std::size_t>(k)];
    // Points r.start + step * j < t: j < (t - start) / step, rounded up.
    const std::int64_t span = t.milliseconds() - r.start;
    const std::int64_t j = std::min<std::int64_t>((span + r.step - 1) / r.step, r.count);
    return r.firstPoint + j;
}

std::int64_t SpeedSeries::speedSum(std::int64_t n) const {
    if (n <= 0) return 0;
    if (n >= mCount) n = mCount;
    const std::size_t k = runOfPoint(n - 1);
    const Run& r = mRuns[k];
    std::int64_t sum = r.sumBefore;
    for (std::int64_t j = 0; j < n - r.firstPoint; ++j)
        sum += mValues[static_cast<std::size_t>(r.valueAt + j)];
    return sum;
}

double SpeedSeries::CalcDistance(const DateTimeValue& idFrom, const DateTimeValue& idTo) const {
    DateTimeValue from = idFrom, to = idTo;
    if (from > to) std::swap(from, to);
    const std::int64_t sum = speedSum(countBefore(to)) - speedSum(countBefore(from));
    return static_cast<double>(sum) * kMetresPerHalfSecondKmh;
}

std::size_t SpeedSeries::memoryBytes() const {
    return mValues.capacity() * sizeof(std::uint8_t) + mRuns.capacity() * sizeof(Run);
}
