/*
 * Picks the points of a channel that a plot line needs within a time span, reading them from a
 * TTrendStore by index. ThinToColumns keeps every point when there are few; otherwise, for each
 * pixel column, it keeps the lowest value, the highest value and the first gap, in index order.
 * PointsFrom gives the unthinned points that have come since a line was last thinned. Both turn
 * values that a logarithmic axis cannot show into NaN gaps.
 */
#include "trends/data/TrendColumns.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double LineValue(const TTrendPoint& p, bool logarithmic) {
    // The negated test also catches a NaN value, so zero, negative and NaN values all become gaps.
    if (logarithmic && !(p.Value > 0)) return NaN;
    return p.Value;
}

} // namespace

void ThinToColumns(const TTrendStore& store, TTrendChannel channel, double lower, double upper, int columns,
                   bool logarithmic, std::vector<TTrendPoint>& out) {
    out.clear();
    const std::size_t count = store.PointCount();
    auto keep = [&](std::size_t i) {
        const TTrendPoint p = store.Point(channel, i);
        out.push_back({p.Time, LineValue(p, logarithmic)});
    };
    std::size_t begin = store.LowerBound(channel, lower);
    if (begin > 0) --begin; // one point before the span, so the line reaches its edge
    // end ends up one past the first point at or after upper, so the line reaches the right edge.
    std::size_t end = store.LowerBound(channel, upper);
    if (end < count) ++end;

    // For example, 800 columns keep every point when the span holds up to 1600.
    if (end - begin <= static_cast<std::size_t>(2 * columns)) {
        for (std::size_t i = begin; i < end; ++i) keep(i);
        return;
    }
    // Per pixel column the lowest and the highest value in time order, and
    // where a gap begins.
    const double columnWidth = (upper - lower) / columns;
    std::size_t i = begin;
    while (i < end) {
        const TTrendPoint start = store.Point(channel, i);
        const double column = std::floor((start.Time - lower) / columnWidth);
        const double columnEnd = lower + (column + 1) * columnWidth;
        // end serves as "none yet" for the lowest point, the highest point and the gap.
        std::size_t lowest = end, highest = end, gap = end;
        double lowValue = 0, highValue = 0;
        // The column's first point always counts, whatever the rounding
        // of columnEnd, so the loop always moves on.
        for (const std::size_t columnStart = i; i < end; ++i) {
            const TTrendPoint p = store.Point(channel, i);
            if (i > columnStart && p.Time >= columnEnd) break;
            const double v = LineValue(p, logarithmic);
            if (std::isnan(v)) {
                if (gap == end) gap = i;
                continue;
            }
            if (lowest == end || v < lowValue) {
                lowest = i;
                lowValue = v;
            }
            if (highest == end || v > highValue) {
                highest = i;
                highValue = v;
            }
        }
        // Sorting keeps the output in time order, and unique keeps once a point that is both
        // lowest and highest, as in a column with one value.
        std::size_t picks[3];
        int picked = 0;
        for (std::size_t k : {lowest, highest, gap}) {
            if (k != end) picks[picked++] = k;
        }
        std::sort(picks, picks + picked);
        picked = static_cast<int>(std::unique(picks, picks + picked) - picks);
        for (int k = 0; k < picked; ++k) keep(picks[k]);
    }
}

void PointsFrom(const TTrendStore& store, TTrendChannel channel, double from, double upper, bool logarithmic,
                std::vector<TTrendPoint>& out) {
    out.clear();
    std::size_t end = store.LowerBound(channel, upper);
    if (end < store.PointCount()) ++end;
    // Unlike ThinToColumns, this starts at from itself, with no point before it.
    for (std::size_t i = store.LowerBound(channel, from); i < end; ++i) {
        const TTrendPoint p = store.Point(channel, i);
        out.push_back({p.Time, LineValue(p, logarithmic)});
    }
}
