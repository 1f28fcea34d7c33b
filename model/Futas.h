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

// A step that would have stored a non-finite state. LastState, RhoTotal and
// FirstStep then keep their values; Count grows by one per such step and What
// says what happened, for the desk to tell the operator.
enum class TModelFaultCode { None, SteadyStartNotFinite, StepNotFinite, ErrorBoundNotMet };
struct TModelFault {
    int Count = 0;
    TModelFaultCode Code = TModelFaultCode::None;
    std::string What;
};
extern TModelFault ModelFault;

// The output routine the step hands to the integrator (the history recorder);
// it must not change anything the step or Fkth reads. nullptr: points are not
// recorded.
using TOutpRoutine = void (*)(double& X, TVector Y, TVector DERY, int IHLF, int NDIM, TVector PRMT);
void SetStepOutput(TOutpRoutine outp);

// The coolant's specific heat at T degC, J/(kg K).
double CpModerator(double T);

// GroupBeta, GroupLambda, GroupBetaRate, BetaSum and BetaRate of the data set
// menepa (1..3) and of pnet. Run by every step.
void SelectDataSet();

// The unit's initialisation: the next step is the first. Also clears
// LastState and ModelFault, so tests start from fresh state.
void InitFutas();

// Advances the model by 0.1 s. Before the call the desk sets RhoPrev, rbes,
// SourcePrev, SourceNow, tin and PumpOn (and may overwrite LastState[10]).
void FutasStep();
