#pragma once
// The approach to critical: the inverse multiplication 1/M = P_0 / P of
// readings taken at rod positions with the source in, and the critical
// position where a straight line through the last readings meets 1/M = 0.
// With the source in, the subcritical power is (Generation / BetaSum) S / -rho,
// so 1/M falls with the reactivity and reaches 0 at critical.

#include <span>
#include <vector>

struct TMultiplicationReading {
    double Position = 0.0; // the rod (or rods') position, steps
    double Power = 0.0;    // the steady power at that position, W
};

struct TCriticalExtrapolation {
    bool Ok = false;       // a line through at least two readings that falls toward 1/M = 0
    int Readings = 0;      // the readings the line went through
    double Position = 0.0; // where the line meets 1/M = 0
};

// 1/M of each reading, relative to the first (whose power must be positive).
std::vector<double> InverseMultiplication(std::span<const TMultiplicationReading> readings);

// The least-squares line of 1/M against position through the last count
// readings (all of them when count is 0 or more than there are), and where
// it reaches 0. Not Ok for fewer than two readings, a power that is not
// positive, positions all equal, or a line that does not fall toward 0 in
// the direction the readings went.
TCriticalExtrapolation ExtrapolateCritical(std::span<const TMultiplicationReading> readings, int count);

// The extrapolation after each reading, as the lab draws it: from the last
// count readings up to that one (entry k for readings 0..k; the first is
// never Ok).
std::vector<TCriticalExtrapolation>
ExtrapolationsAfterEachReading(std::span<const TMultiplicationReading> readings, int count);
