/*
 * Tests the reactor step FutasStep through the points the integrator passes to the step output. A
 * Recorder, installed by the fixture through a static pointer, copies Y(1..10) and the halving
 * code of every point it is shown. Each test sets model globals such as power0, rbes, RhoPrev,
 * PumpOn, tin or reactor data, calls FutasStep one or more times, and checks the recorded points,
 * LastState, RhoTotal and ModelFault. The base fixture reloads data and restarts the model before
 * every test. Within a test, a later step starts from LastState; the first step starts from a
 * steady state at power0.
 */
#include "ModelFixture.h"

#include "model/Fkthfunc.h"

#include <cmath>
#include <vector>

namespace {

// Records what the integrator shows of each step.
struct Recorder {
    // Slot 0 is unused: Y is indexed from 1, so slots 1..10 mirror Y(1..10) at each point.
    std::vector<std::array<double, 11>> states;
    std::vector<int> codes;
    bool allFinite = true; // X, Y and DERY of every point shown
    // Outp is a plain function with no context, so it reaches the recorder through this pointer.
    // It must be set before any step runs.
    static Recorder* active;
    static void Outp(double& X, TVector Y, TVector DERY, int ihlf, int, TVector) {
        std::array<double, 11> s{};
        // Starts true and can only turn false, so one non-finite X, Y or DERY anywhere in the run
        // makes it false.
        active->allFinite = active->allFinite && std::isfinite(X);
        for (int k = 1; k <= 10; ++k) {
            s[k] = Y[k];
            active->allFinite = active->allFinite && std::isfinite(Y[k]) && std::isfinite(DERY[k]);
        }
        active->states.push_back(s);
        active->codes.push_back(ihlf);
    }
};
Recorder* Recorder::active = nullptr;

class FutasTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Recorder::active = &rec;
        // Installed per test; ModelTest's TearDown removes it again.
        SetStepOutput(Recorder::Outp);
    }
    Recorder rec;
};

TEST_F(FutasTest, FirstStepAtTheDefaultsStartsCold) {
    FutasStep();
    EXPECT_EQ(power0, 1e-06);
    EXPECT_NEAR(ExtraHeat, 6.73e-08, 1e-20);
    const auto& start = rec.states.front();
    for (int k = 8; k <= 10; ++k) EXPECT_NEAR(start[k], 20.0, 1e-9) << k;
    EXPECT_NEAR(start[2], 0.000246989, 1e-9);
    EXPECT_FALSE(FirstStep);
    // No halving at the defaults: every 0.001 s of the step is shown once.
    EXPECT_EQ(rec.states.size(), 101u);
    for (int code : rec.codes) EXPECT_EQ(code, 0);
}

TEST_F(FutasTest, SteadyStartAtHundredKilowatts) {
    power0 = 100000.0;
    FutasStep();
    EXPECT_EQ(ExtraHeat, 6730.0);
    const auto& s = rec.states.front();
    EXPECT_EQ(s[1], 100000.0);
    EXPECT_NEAR(s[10], 27.6887, 1e-4);
    // Y(10) is the mean of inlet and outlet, so the outlet is 2 * 27.6887 - 20 = 35.3774.
    EXPECT_NEAR(2 * s[10] - tin, 35.3774, 1e-4) << "outlet temperature";
    EXPECT_NEAR(s[9], 52.1271, 1e-4);
    EXPECT_NEAR(s[8], 97.0182, 1e-4);
    const double c[] = {2.46989e7, 6.69290e7, 1.64204e7, 1.22569e7, 946667, 130808};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(s[2 + i] / c[i], 1.0, 1e-5) << "C" << i + 1;
}

TEST_F(FutasTest, LaterStepsStartFromLastState) {
    power0 = 500.0;
    FutasStep();
    const auto after = LastState;
    rec.states.clear();
    FutasStep();
    EXPECT_EQ(power0, after[1]);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(rec.states.front()[k], after[k]) << k;
}

TEST_F(FutasTest, DeepSubcriticalPowerReadsZeroAndRestartsAtTheFloor) {
    // With both ends equal, the reactivity ramp over the step stays flat at -5.
    rbes = RhoPrev = -5.0;
    for (int step = 0; step < 3; ++step) {
        rec.states.clear();
        FutasStep();
        EXPECT_EQ(rec.states.front()[1], 1e-06) << step;
        EXPECT_LT(rec.states.back()[1], 1e-06) << step;
        EXPECT_EQ(LastState[1], 0.0) << step;
    }
}

TEST_F(FutasTest, PumpSetsTheFlowOfTheNextStep) {
    PumpOn = false;
    FutasStep();
    EXPECT_EQ(wcore, 0.16);
    PumpOn = true;
    FutasStep();
    EXPECT_EQ(wcore, 1.66);
}

TEST_F(FutasTest, DataSetsTwoAndThree) {
    struct Case {
        int set;
        double sum, lambda6;
    };
    for (const Case& c : {Case{1, 0.0069994, 3.01}, Case{2, 0.0064968, 3.012}, Case{3, 0.006748, 3.012}}) {
        // Rewrites the data file and restarts, so each case begins from its own data set.
        StartWith("menepa=" + std::to_string(c.set) + "\n");
        FutasStep();
        EXPECT_NEAR(BetaSum, c.sum, 1e-15) << c.set;
        EXPECT_EQ(GroupLambda[6], c.lambda6) << c.set;
        EXPECT_NEAR(BetaRate, c.sum / pnet, 1e-9) << c.set;
    }
}

TEST_F(FutasTest, NewInletTemperatureStartsTheNextStep) {
    FutasStep();
    tin = 35.0;
    LastState[10] = 35.0;
    rec.states.clear();
    FutasStep();
    EXPECT_EQ(rec.states.front()[10], 35.0);
}

TEST_F(FutasTest, PositiveReactivityRaisesPowerAndFuelTemperature) {
    power0 = 1000.0;
    FutasStep();
    const double p = LastState[1];
    // Copying rbes into RhoPrev after each step makes only the first step ramp towards 0.2; later
    // steps hold it.
    RhoPrev = rbes;
    rbes = 0.2; // 20 cents
    for (int i = 0; i < 50; ++i) {
        FutasStep();
        RhoPrev = rbes;
    }
    EXPECT_GT(LastState[1], 1.5 * p);
    EXPECT_GT(LastState[8], rec.states.front()[8]);
    EXPECT_LT(RhoTotal, 0.2) << "the hotter fuel takes some reactivity back";
}

// Reactor data that blows the integration up once the reactor runs at 100 kW.
// The recorder must only ever see finite points, and the step must keep the
// last finite state and say so.
TEST_F(FutasTest, NonFiniteIntegrationKeepsTheLastFiniteStateAndNeverReachesTheRecorder) {
    struct Case {
        const char* name;
        void (*spoil)();
    } const cases[] = {
        {"cladding without heat capacity", [] { emc = 0.0; }},
        {"cladding polynomial not positive at 52 degC", [] { uc0 = 7.5; }},
        {"fuel mass near zero", [] { emf = 1e-300; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloading before each case undoes the previous case's spoiled value.
        InitReData(Dir(), "");
        InitFutas();
        power0 = 100000.0;
        FutasStep();
        const auto good = LastState;
        const double rho = RhoTotal;
        c.spoil();
        // Clears points and allFinite in place, so Recorder::active still points at rec.
        rec = {};
        FutasStep();
        EXPECT_TRUE(rec.allFinite);
        EXPECT_EQ(ModelFault.Count, 1);
        EXPECT_EQ(ModelFault.Code, TModelFaultCode::StepNotFinite);
        EXPECT_EQ(LastState, good);
        EXPECT_EQ(RhoTotal, rho);
    }
    // Sound data again: the model goes on from the kept state.
    emf = 33.47;
    FutasStep();
    // The count stays at 1, so the sound step adds no fault.
    EXPECT_EQ(ModelFault.Count, 1);
    EXPECT_NE(LastState[1], 0.0);
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(std::isfinite(LastState[k])) << k;
}

TEST_F(FutasTest, NonFiniteSteadyStartIsRetriedOnTheNextStep) {
    wcore = 0.0; // no flow: the outlet temperature of the steady start is infinite
    FutasStep();
    EXPECT_EQ(ModelFault.Count, 1);
    EXPECT_EQ(ModelFault.Code, TModelFaultCode::SteadyStartNotFinite);
    EXPECT_TRUE(FirstStep);
    EXPECT_EQ(LastState, (std::array<double, 11>{}));
    EXPECT_TRUE(rec.states.empty());
    // Each step sets wcore from the pump state, so the zero flow lasts for one attempt only and
    // the retry runs at 0.16.
    EXPECT_EQ(wcore, 0.16) << "the pump state still sets the flow";
    FutasStep();
    EXPECT_EQ(ModelFault.Count, 1);
    EXPECT_FALSE(FirstStep);
    EXPECT_NEAR(LastState[10], 20.0, 1e-6);
}

TEST_F(FutasTest, ErrorBoundNotMetIsAFaultAndTheStepKeepsItsResult) {
    power0 = 100000.0;
    FutasStep();
    const auto before = LastState;
    // The halving stops after ten levels, at H0 / 1024; the step then ends with code 11.
    emc = 1e-7; // a cladding so light that no increment down to H0/1024 meets the bound
    rec = {};
    FutasStep();
    ASSERT_FALSE(rec.codes.empty());
    EXPECT_EQ(rec.codes.back(), 11);
    EXPECT_EQ(ModelFault.Count, 1);
    EXPECT_EQ(ModelFault.Code, TModelFaultCode::ErrorBoundNotMet);
    EXPECT_NE(LastState, before);
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(std::isfinite(LastState[k])) << k;
}

// The start that the loader checks is the one the first step takes.
TEST_F(FutasTest, SteadyStartIsTheFirstStepsStart) {
    power0 = 100000.0;
    const TSteadyStart start = SteadyStart(power0);
    EXPECT_EQ(start.Failed, nullptr);
    FutasStep();
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(rec.states.front()[k], start.State[k]) << k;
    EXPECT_EQ(SteadyStart(1e-06).State[1], 1e-06);
}

} // namespace
