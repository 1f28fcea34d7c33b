// The inhour equation against points worked out apart from this code (the
// sum written out term by term for data sets 1 and 3), and the period it
// gives back.

#include "lab/Inhour.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct TInhourPoint {
    int DataSet;
    double Generation; // s
    double Period;     // s
    double Rho;        // $
};

TEST(Inhour, ReactivityOfAPeriodMatchesWorkedPoints) {
    const TInhourPoint points[] = {
        {1, 7.5e-05, 10.0, 0.3997058481962248},    {1, 7.5e-05, 30.0, 0.22676273866321892},
        {1, 7.5e-05, 100.0, 0.0987629907362184},   {1, 7.5e-05, 1000.0, 0.012571795570323245},
        {1, 7.5e-05, -100.0, -0.2776298271457758}, {1, 7.5e-05, -200.0, -0.08158581658351795},
        {3, 1e-04, 50.0, 0.16431152765852886},
    };
    for (const TInhourPoint& p : points) {
        const TDelayedData data = DelayedDataOf(p.DataSet, p.Generation);
        EXPECT_NEAR(InhourRhoOfPeriod(data, p.Period), p.Rho, 1e-12) << "T = " << p.Period;
        EXPECT_NEAR(InhourPeriod(data, p.Rho), p.Period, 1e-9 * std::abs(p.Period)) << "rho = " << p.Rho;
    }
}

TEST(Inhour, PeriodAndReactivityGoRoundTrip) {
    const TDelayedData data = DelayedDataOf(2, 7.5e-05);
    for (double rho : {-10.0, -1.0, -0.3, -1e-4, 1e-5, 0.01, 0.1, 0.5, 0.9, 1.0, 1.5, 3.0}) {
        const double omega = InhourOmega(data, rho);
        EXPECT_NEAR(InhourRho(data, omega), rho, 1e-12 * std::max(1.0, std::abs(rho))) << rho;
    }
}

TEST(Inhour, LimitsOfTheStablePeriod) {
    const TDelayedData data = DelayedDataOf(1, 7.5e-05);
    EXPECT_TRUE(std::isinf(InhourPeriod(data, 0.0)));
    EXPECT_EQ(InhourRhoOfPeriod(data, INFINITY), 0.0);
    EXPECT_TRUE(std::isnan(InhourOmega(data, NAN)));
    // However deep the reactor is subcritical, the power cannot fall faster
    // than the longest-lived group decays: the period stays beyond -1/0.0124 s.
    EXPECT_LT(InhourPeriod(data, -1000.0), -1.0 / 0.0124);
    EXPECT_GT(InhourPeriod(data, -1000.0), -1.0 / 0.0124 * 1.001);
    // Above prompt critical the prompt neutrons alone carry the rise.
    EXPECT_NEAR(InhourOmega(data, 2.0), (2.0 - 1.0) * data.BetaSum / data.Generation, 5.0);
    EXPECT_THROW(DelayedDataOf(4, 7.5e-05), std::out_of_range);
}

} // namespace
