// The lab bench fed the model's own points within each tick, as the desk's
// step output feeds it: the reactivity meter against the model's true
// reactivity from the first full tick after a change (a step within one tick,
// a SCRAM's drop over three), and the rho line of a history record at the
// moment of that record's power.

#include "lab/LabBench.h"
#include "model/Fkthfunc.h"
#include "tests/lab/ModelRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

TLabBench* Bench = nullptr;
THistoryList* History = nullptr;
bool RecordDue = false;

// As the desk's step output: a record at the first point of a tick that
// makes one, then the bench with the point.
void BenchOutput(double& X, TVector Y, TVector DERY, int, int, TVector) {
    bool recorded = false;
    if (RecordDue) {
        THistoryRec& rec = History->emplace_back();
        rec.TimeText = "10:00:00";
        rec.Power = Y[1];
        RecordDue = false;
        recorded = true;
    }
    Bench->Point(X, Y[1], DERY[1], ReactivityAt(X, Y), *History, recorded);
}

class BenchRun {
public:
    explicit BenchRun(double power)
        : FRun(power) {
        Bench = &FBench;
        History = &FHistory;
        SetStepOutput(BenchOutput);
    }
    ~BenchRun() {
        SetStepOutput(nullptr);
        Bench = nullptr;
        History = nullptr;
    }
    void Tick(double rho, bool record = false) {
        RecordDue = record;
        FRun.Step(rho);
        FBench.Tick(FRun.Power(), FRun.TrueRho(), FHistory);
    }
    TModelRun FRun;
    TLabBench FBench;
    THistoryList FHistory;
};

struct TChangeCase {
    std::string Name;
    double Power; // W at the start, critical
    // The external reactivity of tick k (k from 1) and the ticks over which
    // it changes.
    std::function<double(int)> Rho;
    std::vector<int> ChangeTicks;
};

void PrintTo(const TChangeCase& c, std::ostream* os) {
    *os << c.Name;
}

class MeterFromTheFirstFullTick : public ::testing::TestWithParam<TChangeCase> {};

TEST_P(MeterFromTheFirstFullTick, StaysWithinItsBound) {
    const TChangeCase& c = GetParam();
    BenchRun run(c.Power);
    run.Tick(0.0);
    double worst = 0;
    for (int k = 1; k <= 300; ++k) {
        run.Tick(c.Rho(k));
        // The ticks of a change itself are not full ticks after it.
        if (std::find(c.ChangeTicks.begin(), c.ChangeTicks.end(), k) != c.ChangeTicks.end()) continue;
        const double truth = run.FRun.TrueRho(), reading = run.FBench.MeterReading();
        const double allowed = std::max(0.001 * std::abs(truth), 0.0005);
        worst = std::max(worst, std::abs(reading - truth) / allowed);
        ASSERT_LE(std::abs(reading - truth), allowed)
            << "tick " << k << ": meter " << reading << ", true " << truth;
    }
    RecordProperty("worst_share_of_bound", std::to_string(worst));
}

double StepAt(int k, int at, double after) {
    return k < at ? 0.0 : after;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MeterFromTheFirstFullTick,
    ::testing::Values(TChangeCase{"up_0p05", 0.01, [](int k) { return StepAt(k, 10, 0.05); }, {10}},
                      TChangeCase{"up_0p3", 0.001, [](int k) { return StepAt(k, 10, 0.3); }, {10}},
                      TChangeCase{"up_0p6", 0.0001, [](int k) { return StepAt(k, 10, 0.6); }, {10}},
                      TChangeCase{"down_1", 1.0, [](int k) { return StepAt(k, 10, -1.0); }, {10}},
                      // All rods in over three ticks from critical: -6.5 $.
                      TChangeCase{"scram",
                                  1.0,
                                  [](int k) { return k < 10    ? 0.0
                                                     : k >= 12 ? -6.5
                                                               : -6.5 * (k - 9) / 3.0; },
                                  {10, 11, 12}},
                      TChangeCase{"up_then_scram",
                                  0.001,
                                  [](int k) { return k < 10    ? 0.0
                                                     : k < 100 ? 0.4
                                                               : -6.1; },
                                  {10, 100}}),
    [](const auto& info) { return info.param.Name; });

// A record made at a tick's start while a rod moves: its rho line holds the
// reactivity of that moment (the last tick's end), not the tick's end, one
// rod step later.
TEST(LabBenchPoints, ARecordsRhoIsThatOfItsPower) {
    BenchRun run(0.01);
    run.Tick(0.0);
    double before = run.FRun.TrueRho();
    for (int k = 1; k <= 50; ++k) {
        const bool record = k % 10 == 0;
        run.Tick(0.00475 * k, record); // the manual rod, a step a tick
        if (record) {
            const TLabFile file = run.FBench.File();
            ASSERT_FALSE(file.Rho.empty());
            EXPECT_NEAR(file.Rho.back().Rho, before, 1e-12) << k;
            EXPECT_GT(std::abs(file.Rho.back().Rho - run.FRun.TrueRho()), 0.004);
            EXPECT_EQ(file.Rho.back().Power, run.FHistory.back().Power);
        }
        before = run.FRun.TrueRho();
    }
    EXPECT_EQ(run.FBench.File().Rho.size(), 5u);
}

} // namespace
