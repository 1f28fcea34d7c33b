// The period fits keep their promise: after steps of 0.05 to 0.3 $ from
// critical each stretch lab-report finds (and each fit started after the wait
// it asks for) gives a period within 1 % of the stable period of the true
// reactivity. The stable period here comes from the tests' own solution of
// the inhour equation (InhourCheck.h), and the settling of the slope from the
// model's own power.

#include "lab/FitWait.h"
#include "lab/LabAnalysis.h"
#include "lab/PeriodFit.h"
#include "model/Futas.h"
#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"
#include "tests/lab/InhourCheck.h"
#include "tests/lab/ModelRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string TimeText(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
    return text;
}

double AsWritten(double value) {
    return TextToReal(FormatE10_3(value)).value();
}

// Critical at startPower; at 10:01:00 the manual rod steps out by step $ in
// one tick and stays until the power passes 150 W or 15 minutes have gone.
void MakeStep(double step, double startPower, TResultsFile& results, TLabFile& lab) {
    TModelRun run(startPower);
    run.Step(0.0);
    const int start = 10 * 3600;
    for (int second = 0; second < 960; ++second) {
        const double rho = second >= 60 ? step : 0.0;
        THistoryRec record;
        record.SourcePos = 100; // the source out
        record.TimeText = TimeText(start + second);
        record.WorthMan = AsWritten(1.0 - rho);
        record.Power = AsWritten(run.Power());
        lab.Rho.push_back({record.TimeText, run.TrueRho(), run.Power()});
        results.Records.push_back(record);
        if (run.Power() > 150) break;
        for (int tick = 0; tick < 10; ++tick) run.Step(rho);
    }
}

struct TStepCase {
    double Step;       // $
    double StartPower; // W
};

class FitPromise : public ::testing::TestWithParam<TStepCase> {};

TEST_P(FitPromise, EachStretchIsWithinOnePercentOfTheInhourPeriod) {
    const TStepCase c = GetParam();
    TResultsFile results;
    TLabFile lab;
    MakeStep(c.Step, c.StartPower, results, lab);
    const double expected = StablePeriod(1, 7.5e-05, c.Step);
    for (const bool withLab : {true, false}) {
        SCOPED_TRACE(withLab ? "lab file's power" : "results file's three digits");
        const TLabAnalysis analysis = AnalyseRun(results, withLab ? &lab : nullptr);
        ASSERT_EQ(analysis.Stretches.size(), 1u);
        const TStableStretch& s = analysis.Stretches.front();
        EXPECT_EQ(s.LabPower, withLab);
        EXPECT_NEAR(s.Fit.Period, expected, 0.01 * expected) << "wait " << s.Wait;
        // The wait is the one the period's reactivity asks for.
        EXPECT_GE(s.Wait, FitWait(analysis.Data, c.Step) - 1.0);
        if (withLab) {
            ASSERT_TRUE(s.RhoTrue.has_value());
            EXPECT_NEAR(*s.RhoTrue, c.Step, 2e-4);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FromCritical, FitPromise,
                         ::testing::Values(TStepCase{0.05, 0.1}, TStepCase{0.1, 0.01}, TStepCase{0.15, 0.01},
                                           TStepCase{0.2, 0.001}, TStepCase{0.25, 0.001},
                                           TStepCase{0.3, 0.001}));

// The settling time the wait is made of, against the model's own power after
// a step: the slope of ln P over each tick, from the last tick on which it
// lay more than 1 % from the inhour root.
TEST(FitWait, SettlingTimeMatchesTheModelsPowerAfterAStep) {
    for (const double step : {0.05, 0.1, 0.2, 0.3}) {
        const double omega = 1.0 / StablePeriod(1, 7.5e-05, step);
        TModelRun run(0.001);
        run.Step(0.0);
        run.Step(step); // the ramp over one tick: the step's middle is at 0.05 s
        double previous = std::log(run.Power()), last = 0;
        // Until well past the settling, and below the feedback's powers.
        for (int k = 2; k <= 2500 && run.Power() < 10.0; ++k) {
            run.Step(step);
            const double now = std::log(run.Power());
            const double slope = (now - previous) / 0.1;
            previous = now;
            if (std::abs(slope - omega) > 0.01 * omega) last = (k - 0.5) * 0.1 - 0.05;
        }
        EXPECT_NEAR(SettlingTime(LoadedDelayedData(), step, 0.01), last, 0.5) << step << " $";
    }
    // From the table: the slope holds within 1 % only 108, 79, 50
    // and 34 s after steps of 0.05, 0.1, 0.2 and 0.3 $; the wait has a margin.
    const TDelayedData data = DelayedDataOf(1, 7.5e-05);
    EXPECT_NEAR(SettlingTime(data, 0.2, 0.01), 50.0, 1.0);
    EXPECT_GT(FitWait(data, 0.2), SettlingTime(data, 0.2, 0.01));
    EXPECT_TRUE(std::isinf(SettlingTime(data, 0.0, 0.01)));
}

// The roots the settling time is made of: seven, each solving the equation,
// one between each pair of neighbouring decay constants.
TEST(FitWait, InhourRootsSolveTheEquation) {
    const TDelayedData data = DelayedDataOf(1, 7.5e-05);
    for (const double rho : {-2.0, -0.1, 0.05, 0.2, 0.9}) {
        const auto roots = InhourRoots(data, rho);
        for (std::size_t j = 0; j < roots.size(); ++j) {
            double sum = roots[j] * data.Generation / data.BetaSum;
            for (int i = 1; i <= 6; ++i)
                sum += data.Beta[i] / data.BetaSum * roots[j] / (roots[j] + data.Lambda[i]);
            EXPECT_NEAR(sum, rho, 1e-9 * std::max(1.0, std::abs(rho))) << rho << " root " << j;
            if (j > 0) {
                EXPECT_LT(roots[j], roots[j - 1]);
            }
        }
        if (rho > 0) {
            EXPECT_NEAR(1.0 / roots[0], StablePeriod(1, 7.5e-05, rho), 1e-6 / roots[0]);
        }
    }
}

} // namespace
