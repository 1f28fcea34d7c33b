// The stable-period fit on the model's own power after reactivity steps,
// on windows chosen as the lab guide says (from the wait the step's
// reactivity asks for, ending below 100 W, before the feedback), against the
// inhour period of the step.

#include "lab/Inhour.h"
#include "lab/PeriodFit.h"
#include "tests/lab/ModelRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

struct TPeriodCase {
    double Step;       // $
    double Wait;       // s after the step before the window starts
    double Window;     // s
    double StartPower; // W
};

void PrintTo(const TPeriodCase& c, std::ostream* os) {
    *os << c.Step << " $";
}

class PeriodFitOnModel : public ::testing::TestWithParam<TPeriodCase> {};

TEST_P(PeriodFitOnModel, MatchesTheInhourPeriod) {
    const TPeriodCase& c = GetParam();
    TModelRun run(c.StartPower);
    run.Step(0.0);
    std::vector<double> times, powers;
    const int waitTicks = static_cast<int>(c.Wait * 10), windowTicks = static_cast<int>(c.Window * 10);
    for (int k = 1; k <= waitTicks + windowTicks; ++k) {
        run.Step(c.Step);
        // One sample a second, as the results file holds them.
        if (k > waitTicks && k % 10 == 0) {
            times.push_back(k * 0.1);
            powers.push_back(run.Power());
        }
    }
    ASSERT_LT(run.Power(), 100.0);
    const TPeriodFit fit = FitStablePeriod(times, powers);
    const double expected = InhourPeriod(LoadedDelayedData(), c.Step);
    ASSERT_TRUE(fit.Ok);
    EXPECT_NEAR(fit.Period, expected, 0.01 * expected) << "step " << c.Step;
    EXPECT_NEAR(fit.Doubling, std::numbers::ln2 * fit.Period, 1e-9 * fit.Period);
    EXPECT_TRUE(fit.Stable()) << "slope change " << fit.SlopeChange;
    EXPECT_LT(fit.PeriodUncertainty, 0.001 * fit.Period);
}

INSTANTIATE_TEST_SUITE_P(Steps, PeriodFitOnModel,
                         ::testing::Values(TPeriodCase{0.05, 130, 200, 0.1}, TPeriodCase{0.1, 95, 150, 0.1},
                                           TPeriodCase{0.2, 60, 90, 0.01}, TPeriodCase{0.3, 41, 60, 0.001}));

// A window begun too soon after a step still holds the dying transients:
// the slope is not steady and the fit says so.
TEST(PeriodFit, AWindowJustAfterAStepIsNotStable) {
    TModelRun run(0.1);
    run.Step(0.0);
    std::vector<double> times, powers;
    for (int k = 1; k <= 300; ++k) {
        run.Step(0.1);
        if (k % 10 == 0) {
            times.push_back(k * 0.1);
            powers.push_back(run.Power());
        }
    }
    const TPeriodFit fit = FitStablePeriod(times, powers);
    ASSERT_TRUE(fit.Ok);
    EXPECT_FALSE(fit.LogLinear);
    EXPECT_GT(fit.SlopeChange, StableSlopeChange);
}

// A window of 30 s from 31 s after a step of 0.2 $ gives a period about
// 1.2 % short; its halves' slopes differ by well under 1 % but not by under
// 0.2 %, so the tighter check refuses it.
TEST(PeriodFit, TheHalvesCheckCatchesAFitThatMissesByMoreThanOnePercent) {
    TModelRun run(0.01);
    run.Step(0.0);
    std::vector<double> times, powers;
    for (int k = 1; k <= 610; ++k) {
        run.Step(0.2);
        if (k >= 310 && k % 10 == 0) {
            times.push_back(k * 0.1);
            powers.push_back(run.Power());
        }
    }
    const TPeriodFit fit = FitStablePeriod(times, powers);
    ASSERT_TRUE(fit.Ok);
    const double expected = InhourPeriod(LoadedDelayedData(), 0.2);
    EXPECT_LT(fit.Period, 0.99 * expected);
    EXPECT_LT(fit.SlopeChange, 0.01);
    EXPECT_FALSE(fit.Stable()) << fit.SlopeChange;
}

TEST(PeriodFit, UncertaintiesAndEdges) {
    // ln P = 0.02 t with a known alternating error: the slope's standard error
    // follows from the residuals.
    std::vector<double> times, powers;
    for (int k = 0; k < 11; ++k) {
        times.push_back(k);
        powers.push_back(std::exp(0.02 * k + (k % 2 ? 0.001 : -0.001)));
    }
    const TPeriodFit fit = FitStablePeriod(times, powers, false);
    ASSERT_TRUE(fit.Ok);
    EXPECT_NEAR(fit.Period, 50.0, 0.05);
    EXPECT_GT(fit.PeriodUncertainty, 0.0);
    EXPECT_NEAR(fit.PeriodUncertainty, fit.SlopeUncertainty * 2500.0, 1e-6 * 2500.0);
    EXPECT_FALSE(fit.Stable()); // the rods moved
    // Powers of 0 are left out; three samples are too few.
    const std::vector<double> t3 = {0, 1, 2, 3}, p3 = {1, 0, 2, 4};
    EXPECT_FALSE(FitStablePeriod(t3, p3).Ok);
    // A flat power has no period.
    const std::vector<double> t4 = {0, 1, 2, 3, 4}, p4 = {2, 2, 2, 2, 2};
    const TPeriodFit flat = FitStablePeriod(t4, p4);
    EXPECT_TRUE(std::isinf(flat.Period));
    EXPECT_FALSE(flat.LogLinear);
}

} // namespace
