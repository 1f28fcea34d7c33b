// Worth curves from a series of period measurements of a rod whose true
// worth is known: 1.9 $ spread evenly over positions 100 to 500.

#include "lab/RodWorth.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double PerStep = 1.9 / 400;

TEST(RodWorth, ContiguousStepsAddUpToTheTravelsWorth) {
    std::vector<TWorthStep> steps;
    for (double x = 290; x < 460; x += 20) steps.push_back({x, x + 20, 20 * PerStep});
    const TWorthCurves curves = WorthCurves(steps);
    ASSERT_EQ(curves.Differential.size(), steps.size());
    EXPECT_DOUBLE_EQ(curves.Differential.front().Position, 300.0);
    for (const TWorthPoint& p : curves.Differential) EXPECT_NEAR(p.Worth, PerStep, 1e-12);
    ASSERT_EQ(curves.Integral.size(), steps.size() + 1);
    EXPECT_EQ(curves.Integral.front().Worth, 0.0);
    EXPECT_NEAR(curves.Total, 180 * PerStep, 1e-12);
    EXPECT_NEAR(curves.Integral.back().Position, 470.0, 1e-12);
}

TEST(RodWorth, GapsAreBridgedAndOrderAndDirectionDoNotMatter) {
    // Out of order, one step taken inward, and a 10-step gap at 330..340.
    const std::vector<TWorthStep> steps = {
        {340, 360, 20 * PerStep}, {310, 290, -20 * PerStep}, {310, 330, 20 * PerStep}, {360, 360, 0.3}};
    const TWorthCurves curves = WorthCurves(steps);
    ASSERT_EQ(curves.Differential.size(), 3u);
    EXPECT_NEAR(curves.Total, 70 * PerStep, 1e-12);
    EXPECT_TRUE(WorthCurves({}).Integral.empty());
}

} // namespace
