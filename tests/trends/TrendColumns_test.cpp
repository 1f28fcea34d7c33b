// A line's points thinned to pixel columns: the edges of the span, each
// column's extremes and first gap in time order, gaps of a logarithmic axis,
// and the points that came since.
#include "trends/data/TrendColumns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Samples a quarter of a second apart from time 0 (times exact in binary),
// each channel at the given value.
TTrendStore StoreOf(const std::vector<double>& values) {
    TTrendStore store;
    for (std::size_t i = 0; i < values.size(); ++i) {
        TTrendSample s;
        s.Time = 0.25 * static_cast<double>(i);
        s.Power = s.Rbes = s.TFuel = values[i];
        store.AddSample(s);
    }
    return store;
}

void ExpectPoints(const std::vector<TTrendPoint>& got, const std::vector<TTrendPoint>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].Time, want[i].Time) << i;
        if (std::isnan(want[i].Value))
            EXPECT_TRUE(std::isnan(got[i].Value)) << i << ": " << got[i].Value;
        else
            EXPECT_EQ(got[i].Value, want[i].Value) << i;
    }
}

TEST(TrendColumns, EachColumnKeepsItsExtremesAndFirstGapInTimeOrder) {
    // 40 points at 20 °C; the span [2 s, 6 s) on two columns of 2 s each
    // holds 16 of them, 18 with the point before and the point after.
    std::vector<double> values(40, 20.0);
    values[11] = 50.0; // column 0: the highest, before
    values[13] = 5.0;  // the lowest
    values[17] = 30.0; // column 1: the highest,
    values[18] = NaN;  // a gap,
    values[19] = NaN;  // (only its first point counts)
    values[20] = 10.0; // the lowest
    const TTrendStore store = StoreOf(values);
    std::vector<TTrendPoint> out = {{99.0, 99.0}}; // replaced
    ThinToColumns(store, TTrendChannel::TFuel, 2.0, 6.0, 2, false, out);
    ExpectPoints(out, {{1.75, 20.0}, // the point before the span: a column of its own
                       {2.75, 50.0},
                       {3.25, 5.0},
                       {4.25, 30.0},
                       {4.5, NaN},
                       {5.0, 10.0},
                       {6.0, 20.0}}); // the point at the span's end
}

TEST(TrendColumns, FewPointsAreHandedOverAsTheyAreAndALogarithmicAxisHasGapsAtZeroAndBelow) {
    const TTrendStore store = StoreOf({1.0, 0.0, -1.0, 2.0, 3.0, 4.0});
    std::vector<TTrendPoint> out;
    // Four points for ten columns: every point, no thinning.
    ThinToColumns(store, TTrendChannel::Power, 0.25, 0.75, 10, true, out);
    ExpectPoints(out, {{0.0, 1.0}, {0.25, NaN}, {0.5, NaN}, {0.75, 2.0}});
    ThinToColumns(store, TTrendChannel::Rbes, 0.25, 0.75, 10, false, out);
    ExpectPoints(out, {{0.0, 1.0}, {0.25, 0.0}, {0.5, -1.0}, {0.75, 2.0}});
    // A span beyond both ends: nothing before the first point or after the last.
    ThinToColumns(store, TTrendChannel::Rbes, -10.0, 10.0, 3, false, out);
    EXPECT_EQ(out.size(), 6u);
    // Two points a column exactly are not thinned either; more are, here to
    // the lowest and the highest of the one column that holds them all.
    ThinToColumns(store, TTrendChannel::Rbes, -10.0, 10.0, 2, false, out);
    ExpectPoints(out, {{0.5, -1.0}, {1.25, 4.0}});
}

TEST(TrendColumns, PointsFromATimeToOnePastTheSpan) {
    const TTrendStore store = StoreOf({1.0, 0.0, 2.0, 3.0, 4.0, 5.0});
    std::vector<TTrendPoint> out = {{99.0, 99.0}};
    PointsFrom(store, TTrendChannel::Power, 0.2, 0.6, true, out);
    ExpectPoints(out, {{0.25, NaN}, {0.5, 2.0}, {0.75, 3.0}});
    PointsFrom(store, TTrendChannel::Power, 2.0, 3.0, true, out);
    EXPECT_TRUE(out.empty());
}

} // namespace
