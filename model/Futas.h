#pragma once
// One simulation step: 0.1 s of reactor time, started from a computed steady
// state on the first call and from LastState afterwards.

#include "model/DrkgsFunc.h"

#include <array>
#include <string>

extern bool FirstStep;                   // true until the first step has stored a state
extern std::array<double, 11> LastState; // [1..10] the state after the last step
// Delayed-neutron fractions and decay constants (1/s): [group 1..6][data set 1..3].
extern const double BetaTable[7][4];
extern const double LambdaTable[7][4];
extern std::array<double, 7> GroupBeta; // [1..6] the chosen column of BetaTable

// What went wrong in a step, for the desk to tell the operator in the chosen
// language.
enum class TModelFaultCode {
    None,
    SteadyStartNotFinite, // the first step's steady start is not finite
    StepNotFinite,        // the integration reached a state that is not finite
    ErrorBoundNotMet,     // the integrator gave up short of 0.1 s (code 11)
};

// A step that went wrong. With a state that is not finite, LastState, RhoTotal
// and FirstStep keep their values; a step whose error bound was not met keeps
// its (finite) result. Count grows by one per such step and Code says what
// happened last.
struct TModelFault {
    int Count = 0;
    TModelFaultCode Code = TModelFaultCode::None;
    bool operator==(const TModelFault&) const = default;
};
extern TModelFault ModelFault;

// The output routine the step hands to the integrator (the history recorder);
// it must not change anything the step or Fkth reads. It is shown only points
// whose Y and DERY are finite: the step stops at the first point that is not.
// nullptr: points are not recorded.
using TOutpRoutine = void (*)(double& X, TVector Y, TVector DERY, int IHLF, int NDIM, TVector PRMT);
void SetStepOutput(TOutpRoutine outp);

// The coolant's specific heat at T degC, J/(kg K).
double CpModerator(double T);

// One term of the steady start: what it is and the parameters that enter it.
struct TSteadyTerm {
    const char* What;       // e.g. "the outlet temperature"
    const char* Parameters; // e.g. "power0, pdarany, wcore, tin, cpm0, cpm1, cpm2"
};

// The state the first step starts from: the temperatures in equilibrium with
// the start power plus its extra heat, and the precursors of the data set
// menepa (1..3) in equilibrium with the start power. The start's terms are
// checked in order, the heat capacities and heat-transfer coefficients at the
// start temperatures included (the derivatives divide by them); Failed names
// the first that is not finite, nullptr when all are. Reads the parameters
// only; changes nothing.
struct TSteadyStart {
    std::array<double, 11> State{}; // [1..10]
    const TSteadyTerm* Failed = nullptr;
};
TSteadyStart SteadyStart(double startPower);

// GroupBeta, GroupLambda, GroupBetaRate, BetaSum and BetaRate of the data set
// menepa (1..3) and of pnet. Run by every step.
void SelectDataSet();

// The unit's initialisation: the next step is the first. Also clears
// LastState and ModelFault, so tests start from fresh state.
void InitFutas();

// Advances the model by 0.1 s. Before the call the desk sets RhoPrev, rbes,
// SourcePrev, SourceNow, tin and PumpOn (and may overwrite LastState[10]).
void FutasStep();

// What the trial run found: Passed, or what happened (What, in English) and
// when (At, the seconds from the start); Fault says which check failed, with
// the model's fault code or the value that left its bounds (Value, W or degC).
enum class TTrialFault { None, Model, Power, Temperature };
struct TTrialRun {
    bool Passed = true;
    std::string What;
    double At = 0.0;
    TTrialFault Fault = TTrialFault::None;
    TModelFaultCode Code = TModelFaultCode::None;
    double Value = 0.0;
};

// Where a trial starts, as the desk's next tick would: the model's state
// (FirstStep: from the steady start of power0 instead), the reactivity of the
// last step and the one the rods hold from the first step on, the source term
// of the last step and the one held, the pump, the inlet and the flow.
struct TTrialStart {
    bool FirstStep = true;
    std::array<double, 11> State{}; // [1..10], when !FirstStep
    double RhoBefore = 0.0, Rho = 0.0;
    double SourceBefore = 0.0, Source = 0.0;
    bool PumpOn = false;
    double Tin = 0.0, Wcore = 0.0, Power0 = 0.0;
};

// The first TrialSeconds from start, one step of 0.1 s after another, the
// rods and the source held. It fails at the first step that faults, whose
// power passes TrialMaxPower or whose fuel, cladding or coolant temperature
// leaves TrialMinCelsius..TrialMaxCelsius. It runs on a copy: every parameter
// and model global (the state, the fault count, the output routine, tin,
// power0 and wcore that a step changes) is as before afterwards, and nothing
// is recorded.
inline constexpr double TrialSeconds = 60.0;
inline constexpr double TrialMaxPower = 1e9;
inline constexpr double TrialMinCelsius = -50.0, TrialMaxCelsius = 2000.0;
TTrialRun TrialMinute(const TTrialStart& start);

// The trial of freshly loaded data, from the desk's start: the model's steady
// start, the reactivity of the data (rbes) before the first tick and rodsIn
// (the rods in) from it on, the source out, the pump off, tin, wcore and
// power0 as loaded.
TTrialRun TrialFirstMinute(double rodsIn);
