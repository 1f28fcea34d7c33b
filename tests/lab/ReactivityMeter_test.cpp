// The reactivity meter on the model's own power: the model's total reactivity
// is known at every tick, so the meter is checked against the truth, not
// against an earlier output of its own.

#include "lab/ReactivityMeter.h"
#include "tests/lab/ModelRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

namespace {

// Within 0.1 % of the true reactivity or 0.0005 $, whichever is larger.
double Allowed(double trueRho) {
    return std::max(0.001 * std::abs(trueRho), 0.0005);
}

struct TMeterCase {
    std::string Name;
    double StartPower; // W
    double StartRho;   // $
    double Source;     // W/s, known to the meter
    // The external reactivity of tick k (k from 1).
    std::function<double(int)> Rho;
    int Ticks;
    // Ticks after which a change within one tick was made (the first two
    // samples after it may show the prompt jump).
    std::vector<int> Changes;
};

void PrintTo(const TMeterCase& c, std::ostream* os) {
    *os << c.Name;
}

class ReactivityMeterOnModel : public ::testing::TestWithParam<TMeterCase> {};

TEST_P(ReactivityMeterOnModel, ReadsTheModelsTrueReactivity) {
    const TMeterCase& c = GetParam();
    TModelRun run(c.StartPower, c.StartRho, c.Source);
    TReactivityMeter meter(LoadedDelayedData());
    meter.SetSource(c.Source);
    // The steady start is one sample of a steady reactor.
    run.Step(c.StartRho);
    meter.Sample(run.Power());
    for (int k = 1; k <= c.Ticks; ++k) {
        run.Step(c.Rho(k));
        const double reading = meter.Sample(run.Power());
        bool prompt = false;
        for (int change : c.Changes)
            if (k >= change && k < change + 2) prompt = true;
        if (prompt) continue;
        const double error = std::abs(reading - run.TrueRho());
        ASSERT_LE(error, Allowed(run.TrueRho()))
            << "tick " << k << ": meter " << reading << " $, model " << run.TrueRho() << " $";
    }
}

double Step(int k, int at, double before, double after) {
    return k < at ? before : after;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ReactivityMeterOnModel,
    ::testing::Values(
        TMeterCase{"step_0p05", 0.01, 0.0, 0.0, [](int k) { return Step(k, 10, 0.0, 0.05); }, 600, {10}},
        TMeterCase{"step_0p1", 0.01, 0.0, 0.0, [](int k) { return Step(k, 10, 0.0, 0.1); }, 600, {10}},
        TMeterCase{"step_0p3", 0.001, 0.0, 0.0, [](int k) { return Step(k, 10, 0.0, 0.3); }, 600, {10}},
        TMeterCase{"step_down_1", 1.0, 0.0, 0.0, [](int k) { return Step(k, 10, 0.0, -1.0); }, 600, {10}},
        TMeterCase{"step_down_0p3", 1.0, 0.0, 0.0, [](int k) { return Step(k, 10, 0.0, -0.3); }, 600, {10}},
        TMeterCase{"up_and_down",
                   0.01,
                   0.0,
                   0.0,
                   [](int k) { return k < 10    ? 0.0
                                      : k < 300 ? 0.2
                                      : k < 600 ? -0.1
                                                : 0.1; },
                   900,
                   {10, 300, 600}},
        TMeterCase{"ramp", 0.001, 0.0, 0.0, [](int k) { return std::min(k, 500) * 0.001; }, 700, {}},
        TMeterCase{"ramp_down", 10.0, 0.0, 0.0, [](int k) { return -std::min(k, 400) * 0.005; }, 700, {}},
        TMeterCase{"source_subcritical",
                   7.5e-05 / 0.0069994 * 0.01 / 0.5,
                   -0.5,
                   0.01,
                   [](int k) { return Step(k, 10, -0.5, -0.2); },
                   900,
                   {10}}),
    [](const auto& info) { return info.param.Name; });

// Larger steps leave the precursors an error from the step's own interval
// (the power is far from exponential there) that fades as they decay: a
// second after the step it is within 0.3 % of the step.
TEST(ReactivityMeter, LargeStepsSettleWithinASecond) {
    for (const double step : {0.5, -2.0, -5.0}) {
        TModelRun run(step > 0 ? 0.0001 : 1.0);
        TReactivityMeter meter(LoadedDelayedData());
        run.Step(0.0);
        meter.Sample(run.Power());
        for (int k = 1; k <= 200; ++k) {
            run.Step(k < 10 ? 0.0 : step);
            const double reading = meter.Sample(run.Power());
            if (k < 20) continue;
            ASSERT_NEAR(reading, run.TrueRho(), 0.003 * std::abs(step)) << "step " << step << " tick " << k;
        }
    }
}

// Rods moving while the reactor heats up: the true reactivity holds the
// temperatures' feedback as well, which the meter sees through the power
// alone.
TEST(ReactivityMeter, ReadsTheFeedbackOfAHeatingReactor) {
    // Critical at 1 kW: the rods hold what the warm fuel takes.
    double feedback = 0;
    {
        TModelRun probe(1000.0);
        probe.Step(0.0);
        feedback = probe.TrueRho();
    }
    TModelRun run(1000.0, -feedback);
    TReactivityMeter meter(LoadedDelayedData());
    run.Step(-feedback);
    meter.Sample(run.Power());
    for (int k = 1; k <= 4000; ++k) {
        run.Step(-feedback + std::min(k, 300) * 0.0005);
        const double reading = meter.Sample(run.Power());
        ASSERT_NEAR(reading, run.TrueRho(), Allowed(run.TrueRho())) << "tick " << k;
    }
    // The feedback has taken a good part of the rods' 0.15 $ by then.
    EXPECT_LT(run.TrueRho(), 0.1) << run.Power() << " W";
}

// With the source in, the reading without a source term drifts as the power
// changes; the line of those readings against 1/n gives the source back, and
// with it the meter reads the true reactivity.
TEST(ReactivityMeter, EstimatesTheSourceFromAStillSubcriticalStretch) {
    const double source = 0.01, rho = -0.5;
    const TDelayedData data = DelayedDataOf(1, 7.5e-05);
    TModelRun run(data.Generation / data.BetaSum * source / -rho, rho, source);
    TReactivityMeter meter(data);
    run.Step(rho);
    meter.Sample(run.Power());
    // A rod step to -0.2 $, then a still stretch while the power climbs to
    // its new level.
    for (int k = 1; k <= 20; ++k) {
        run.Step(-0.2);
        meter.Sample(run.Power());
    }
    meter.BeginSourceEstimate();
    for (int k = 1; k <= 600; ++k) {
        run.Step(-0.2);
        meter.Sample(run.Power());
    }
    const TReactivityMeter::TSourceEstimate estimate = meter.SourceEstimate();
    ASSERT_TRUE(estimate.Ok);
    EXPECT_NEAR(estimate.Source, source, 0.01 * source);
    EXPECT_NEAR(estimate.Reactivity, run.TrueRho(), Allowed(run.TrueRho()));
    ASSERT_TRUE(meter.UseSourceEstimate());
    for (int k = 1; k <= 50; ++k) {
        run.Step(-0.2);
        ASSERT_NEAR(meter.Sample(run.Power()), run.TrueRho(), Allowed(run.TrueRho()));
    }
}

TEST(ReactivityMeter, NeedsAChangingPowerToEstimateTheSource) {
    TReactivityMeter meter(DelayedDataOf(1, 7.5e-05));
    meter.BeginSourceEstimate();
    for (int k = 0; k < 50; ++k) meter.Sample(1.0);
    EXPECT_FALSE(meter.SourceEstimate().Ok);
    EXPECT_FALSE(meter.UseSourceEstimate());
    EXPECT_EQ(meter.Source(), 0.0);
}

// The model reads 0 below 1e-6 W: no reading then, and the precursors carry
// on, so the reading comes back when the power does.
TEST(ReactivityMeter, GivesNoReadingWithoutPower) {
    TReactivityMeter meter(DelayedDataOf(1, 7.5e-05));
    EXPECT_TRUE(std::isnan(meter.Reactivity()));
    EXPECT_TRUE(std::isnan(meter.Sample(0.0)));
    EXPECT_TRUE(std::isnan(meter.Sample(0.0)));
    EXPECT_EQ(meter.Sample(2.0), 0.0); // a first power: a steady reactor
    EXPECT_TRUE(std::isnan(meter.Sample(0.0)));
    EXPECT_TRUE(std::isnan(meter.Sample(-1.0)));
    EXPECT_TRUE(std::isfinite(meter.Sample(1.0)));
    meter.Reset();
    EXPECT_EQ(meter.Samples(), 0);
    EXPECT_TRUE(std::isnan(meter.Reactivity()));
}

} // namespace
