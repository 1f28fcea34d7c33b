// 1/M on subcritical series with a known critical position.

#include "lab/InverseMultiplication.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The subcritical power with the source in: P = k / -rho; here rho is linear
// in the position, critical at 420.
std::vector<TMultiplicationReading> LinearSeries(std::vector<double> positions) {
    std::vector<TMultiplicationReading> readings;
    for (double x : positions) readings.push_back({x, 0.01 / (0.004 * (420.0 - x))});
    return readings;
}

TEST(InverseMultiplication, ALinearWorthExtrapolatesToTheCriticalPosition) {
    const auto readings = LinearSeries({100, 200, 300, 350, 380});
    const std::vector<double> inverse = InverseMultiplication(readings);
    EXPECT_DOUBLE_EQ(inverse.front(), 1.0);
    EXPECT_NEAR(inverse.back(), 40.0 / 320.0, 1e-12);
    for (int count : {2, 3, 0}) {
        const TCriticalExtrapolation e = ExtrapolateCritical(readings, count);
        ASSERT_TRUE(e.Ok);
        EXPECT_NEAR(e.Position, 420.0, 1e-9);
        EXPECT_EQ(e.Readings, count == 0 ? 5 : count);
    }
    const auto after = ExtrapolationsAfterEachReading(readings, 2);
    ASSERT_EQ(after.size(), readings.size());
    EXPECT_FALSE(after[0].Ok);
    for (std::size_t k = 1; k < after.size(); ++k) EXPECT_NEAR(after[k].Position, 420.0, 1e-9);
}

// A worth that grows along the travel (rho quadratic in the position) bends
// 1/M; the extrapolations from the last readings close in on critical
// as they approach it, and from the last three stay within 5 % of a
// 600-step travel.
TEST(InverseMultiplication, ABentCurveClosesIn) {
    std::vector<TMultiplicationReading> readings;
    auto rho = [](double x) {
        return -2.0 * (1.0 - x / 450.0) * (1.0 - x / 450.0) - 0.5 * (1.0 - x / 450.0);
    };
    for (double x : {150.0, 250.0, 330.0, 380.0, 410.0, 430.0}) readings.push_back({x, 0.01 / -rho(x)});
    const auto after = ExtrapolationsAfterEachReading(readings, 3);
    double previousError = 1e9;
    for (std::size_t k = 2; k < after.size(); ++k) {
        ASSERT_TRUE(after[k].Ok);
        const double error = std::abs(after[k].Position - 450.0);
        EXPECT_LT(error, previousError);
        previousError = error;
    }
    EXPECT_LT(previousError, 0.05 * 600);
    EXPECT_GT(after.back().Position, readings.back().Position);
}

TEST(InverseMultiplication, RefusesWhatGivesNoLine) {
    EXPECT_FALSE(ExtrapolateCritical(LinearSeries({100}), 2).Ok);
    const std::vector<TMultiplicationReading> same = {{200, 1.0}, {200, 2.0}};
    EXPECT_FALSE(ExtrapolateCritical(same, 2).Ok);
    // The power fell as the rod came out: no approach to critical.
    const std::vector<TMultiplicationReading> falling = {{100, 2.0}, {200, 1.0}};
    EXPECT_FALSE(ExtrapolateCritical(falling, 2).Ok);
    const std::vector<TMultiplicationReading> dark = {{100, 0.0}, {200, 1.0}};
    EXPECT_FALSE(ExtrapolateCritical(dark, 2).Ok);
    // Inserted from above toward critical works the other way round.
    const auto down = LinearSeries({100, 200});
    const std::vector<TMultiplicationReading> reversed = {{740, down[0].Power}, {640, down[1].Power}};
    const TCriticalExtrapolation e = ExtrapolateCritical(reversed, 2);
    ASSERT_TRUE(e.Ok);
    EXPECT_NEAR(e.Position, 420.0, 1e-9);
}

} // namespace
