// The rod drop's two measurements of a worth, on series worked out here from
// the point-kinetics equations alone (not from the model's code) and on the
// model driven as the desk drives it, against the true worth.

#include "ModelRun.h"
#include "lab/RodDrop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double Generation = 7.5e-05;

double BetaSum() {
    double beta = 0;
    for (int i = 1; i <= 6; ++i) beta += BetaTable[i][1];
    return beta;
}

// The external reactivity ($) at the start of tick k of a drop of worth
// worth over `ticks` ticks after one still tick, as the desk's worth curve
// gives it for a rod falling 200 steps a tick from 600 (a quarter, three
// quarters, all; over one tick all at once).
double DropRho(int k, double worth, int ticks) {
    if (k <= 1) return 0.0;
    if (ticks == 1 || k - 1 >= ticks) return -worth;
    return k == 2 ? -0.25 * worth : -0.75 * worth;
}

// Point kinetics with six groups from a steady power p0, the reactivity
// ramping linearly within each tick from DropRho(k) to DropRho(k + 1); RK4
// with a step far below the prompt time constant. The series has a point at
// every tick's start up to `seconds`; integral is the power's integral from
// the still tick's end to `seconds`, by the same fine steps.
struct TKinetics {
    std::vector<TLabDropTick> Ticks;
    double Integral = 0.0;
};

TKinetics Kinetics(double p0, double worth, int ticks, double seconds) {
    const double beta = BetaSum();
    std::array<double, 7> y{};
    y[0] = p0;
    for (int i = 1; i <= 6; ++i) y[i] = BetaTable[i][1] * p0 / (LambdaTable[i][1] * Generation);
    const auto rhoAt = [&](double t) {
        const int k = static_cast<int>(std::floor(t / 0.1 + 1e-9));
        const double f = t / 0.1 - k;
        return DropRho(k, worth, ticks) + (DropRho(k + 1, worth, ticks) - DropRho(k, worth, ticks)) * f;
    };
    const auto derivative = [&](double t, const std::array<double, 7>& s) {
        std::array<double, 7> d{};
        d[0] = (rhoAt(t) - 1.0) * beta / Generation * s[0];
        for (int i = 1; i <= 6; ++i) {
            d[0] += LambdaTable[i][1] * s[i];
            d[i] = BetaTable[i][1] / Generation * s[0] - LambdaTable[i][1] * s[i];
        }
        return d;
    };
    TKinetics out;
    const int tickCount = static_cast<int>(std::lround(seconds / 0.1));
    for (int k = 0; k <= tickCount; ++k) {
        out.Ticks.push_back({k / 10 + (k % 10) / 10.0, y[0], DropRho(k, worth, ticks)});
        if (k == tickCount) break;
        // Fine steps while the prompt neutrons move; once they follow the
        // delayed ones, steps still well inside RK4's stable range.
        const int perTick = k < 100 ? 500 : 20;
        const double h = 0.1 / perTick;
        for (int s = 0; s < perTick; ++s) {
            const double t = 0.1 * k + h * s;
            std::array<double, 7> a = y, b = y, c = y;
            const auto k1 = derivative(t, y);
            for (int i = 0; i < 7; ++i) a[i] = y[i] + h / 2 * k1[i];
            const auto k2 = derivative(t + h / 2, a);
            for (int i = 0; i < 7; ++i) b[i] = y[i] + h / 2 * k2[i];
            const auto k3 = derivative(t + h / 2, b);
            for (int i = 0; i < 7; ++i) c[i] = y[i] + h * k3[i];
            const auto k4 = derivative(t + h, c);
            const double before = y[0];
            for (int i = 0; i < 7; ++i) y[i] += h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
            if (k >= 1) out.Integral += h / 2 * (before + y[0]);
        }
    }
    return out;
}

// The integral method's worth from the whole integral of the power: the
// equations integrated from a steady reactor to the end give
// -rho integral P dt = P0 (Lambda / beta + sum_i a_i / lambda_i).
double CountedWorth(double p0, double integral) {
    double sum = Generation / BetaSum();
    for (int i = 1; i <= 6; ++i) sum += BetaTable[i][1] / BetaSum() / LambdaTable[i][1];
    return p0 * sum / integral;
}

// The series as the lab keeps it: every tick for a minute, then one a second.
std::vector<TLabDropTick> AsKept(const std::vector<TLabDropTick>& ticks) {
    std::vector<TLabDropTick> kept;
    for (std::size_t k = 0; k < ticks.size(); ++k)
        if (k < 600 || k % 10 == 0) kept.push_back(ticks[k]);
    return kept;
}

TLabFile DeskLab() {
    TLabFile lab;
    lab.Rods = DeskRodCurves;
    return lab;
}

} // namespace

TEST(RodDrop, BothMethodsAgainstPointKinetics) {
    struct TCase {
        double Worth;
        int Ticks;
    };
    const TDelayedData data = DelayedDataOf(1, Generation);
    for (const TCase c : {TCase{0.5, 3}, TCase{2.3, 3}, TCase{2.5, 3}}) {
        SCOPED_TRACE(testing::Message() << c.Worth << " $ over " << c.Ticks << " ticks");
        const TKinetics run = Kinetics(0.1, c.Worth, c.Ticks, 360.0);
        // The same equations to 1500 s: what is left beyond is below 1e-6 of it.
        const double counted = CountedWorth(0.1, Kinetics(0.1, c.Worth, c.Ticks, 1500.0).Integral);
        TLabDrop drop{"10:20:00", 0, 600, AsKept(run.Ticks)};
        TLabFile lab = DeskLab();
        lab.Rods[0].Full = c.Worth;
        const TDropMeasurement m = MeasureDrop(drop, lab, data, nullptr);
        ASSERT_TRUE(m.Ok);
        EXPECT_DOUBLE_EQ(m.TrueWorth, c.Worth);
        EXPECT_DOUBLE_EQ(m.Instant, 0.1);
        EXPECT_DOUBLE_EQ(m.DropEnd, 0.1 + 0.1 * c.Ticks);
        EXPECT_DOUBLE_EQ(m.ModelFall, c.Worth);
        // The integral over the series and its tail is the whole integral.
        ASSERT_TRUE(m.IntegralOk);
        EXPECT_NEAR(m.IntegralWorth / counted, 1.0, 1e-3);
        EXPECT_NEAR(m.IntegralWorth / c.Worth, 1.0, 0.03);
        // The prompt jump taken back to the instant is within 2 %, read at
        // the drop's end it gives more, as the short-lived groups decay.
        EXPECT_NEAR(m.PromptWorth / c.Worth, 1.0, 0.02);
        EXPECT_GT(m.PromptAtEnd - c.Worth, std::abs(m.PromptWorth - c.Worth));
        // Five minutes of series and no more is still enough; less is not.
        drop.Ticks.resize(600 + 242);
        EXPECT_TRUE(MeasureDrop(drop, lab, data, nullptr).IntegralOk);
        drop.Ticks.resize(600 + 2000 / 10);
        EXPECT_FALSE(MeasureDrop(drop, lab, data, nullptr).IntegralOk);
    }
}

// The model, stepped as the desk steps it, follows the same equations, and
// its own true reactivity falls by the worth the measurements find.
TEST(RodDrop, TheModelsDropMeasuredAgainstItsTrueReactivity) {
    constexpr double Worth = 2.3;
    const TKinetics kinetics = Kinetics(0.1, Worth, 3, 360.0);
    TModelRun model(0.1);
    model.Step(0.0);
    const double rhoBefore = model.TrueRho();
    std::vector<TLabDropTick> ticks{{0.0, model.Power(), rhoBefore}};
    for (int k = 1; k <= 3600; ++k) {
        model.Step(DropRho(k, Worth, 3));
        ticks.push_back({k / 10 + (k % 10) / 10.0, model.Power(), model.TrueRho()});
        if (k % 100 == 0 || k < 20) EXPECT_NEAR(model.Power() / kinetics.Ticks[k].Power, 1.0, 1e-3) << k;
    }
    const TLabDrop drop{"10:20:00", 0, 600, AsKept(ticks)};
    const TDropMeasurement m = MeasureDrop(drop, DeskLab(), DelayedDataOf(1, Generation), nullptr);
    ASSERT_TRUE(m.Ok && m.IntegralOk);
    const double trueFall = rhoBefore - ticks.back().Rho;
    EXPECT_NEAR(trueFall, Worth, 1e-6); // no feedback at 0.1 W
    EXPECT_NEAR(m.IntegralWorth / trueFall, 1.0, 0.03);
    EXPECT_NEAR(m.PromptWorth / trueFall, 1.0, 0.02);
}

// How long the power stood within 2 % before the drop, by the rho lines.
TEST(RodDrop, SteadyTimeBeforeTheDrop) {
    TLabFile lab = DeskLab();
    const auto line = [](int second, double power) {
        const int m = second / 60, s = second % 60;
        return TLabRho{"10:" + std::string(m < 10 ? "0" : "") + std::to_string(m) + ":" +
                           (s < 10 ? "0" : "") + std::to_string(s),
                       0.0, power};
    };
    for (int s = 0; s <= 1200; ++s)
        lab.Rho.push_back(line(s, s < 700 ? 0.09 : 0.1 * (1 + (s - 1200) * 2e-5)));
    const TLabDrop drop{"10:20:00", 0, 600, Kinetics(0.1, 2.3, 3, 2.0).Ticks};
    const TDropMeasurement m = MeasureDrop(drop, lab, DelayedDataOf(1, Generation), nullptr);
    EXPECT_DOUBLE_EQ(m.SteadyFor, 500.0);
}
