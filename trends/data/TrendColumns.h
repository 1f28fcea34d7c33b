#pragma once
// The points of a channel that a plot's line needs, thinned to the plot's
// pixel columns: a line through them covers in each column what it would
// cover with every point, and between columns joins them as every point
// would, to within a pixel. Qt-free, so the plot hands its library only these.

#include "trends/data/TrendStore.h"

#include <vector>

// The points of a line over the time span [lower, upper] drawn on columns
// pixel columns, in time order, replacing out's contents: one point before
// the span and one past it, so that the line reaches its edges; every point
// when there are no more than two per column, otherwise per column the lowest
// and the highest value and the point where a gap begins. On a logarithmic
// axis (logarithmic true) a value of zero or less is a gap (NaN) too.
void ThinToColumns(const TTrendStore& store, TTrendChannel channel, double lower, double upper, int columns,
                   bool logarithmic, std::vector<TTrendPoint>& out);

// Every point from the first at or after time from to one past upper, as
// they are (gaps as ThinToColumns makes them), replacing out's contents: what
// came since a line was thinned.
void PointsFrom(const TTrendStore& store, TTrendChannel channel, double from, double upper, bool logarithmic,
                std::vector<TTrendPoint>& out);
