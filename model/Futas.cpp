/*
 * Advances the reactor model in steps of 0.1 s. Each FutasStep selects the delayed-neutron data
 * set, starts from SteadyStart's equilibrium on the first step or from LastState afterwards, and
 * integrates with Drkgs over Fkth. The recorder is reached through a wrapper that stops at the
 * first non-finite point. A finite result goes into LastState and clears FirstStep; any other
 * outcome is counted in ModelFault. TrialMinute runs 600 such steps on a snapshot of the model
 * globals and restores them afterwards.
 */
#include "model/Futas.h"

#include "model/Fkthfunc.h"
#include "model/ReData.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>

bool FirstStep = true;
std::array<double, 11> LastState{};
std::array<double, 7> GroupBeta{};
TModelFault ModelFault;

// clang-format off
const double BetaTable[7][4] = {
    {},
    {0.0, 0.0002297, 0.0002138, 0.000226},
    {0.0, 0.001531,  0.001423,  0.001477},
    {0.0, 0.001367,  0.001275,  0.001323},
    {0.0, 0.002767,  0.002566,  0.002663},
    {0.0, 0.0008094, 0.000748,  0.000776},
    {0.0, 0.0002953, 0.000271,  0.000283},
};
// As in BetaTable, row 0 and column 0 are zeros, so group 1..6 and data set menepa 1..3 index the
// table directly.
const double LambdaTable[7][4] = {
    {},
    {0.0, 0.0124, 0.01244, 0.01244},
    {0.0, 0.0305, 0.0305,  0.0305},
    {0.0, 0.111,  0.1114,  0.1114},
    {0.0, 0.301,  0.3012,  0.3012},
    {0.0, 1.14,   1.135,   1.135},
    {0.0, 3.01,   3.012,   3.012},
};
// clang-format on

namespace {

// A no-op recorder, so StepOutput is never null and the wrapper can call it without a test.
void RecordNothing(double&, TVector, TVector, int, int, TVector) {}
TOutpRoutine StepOutput = RecordNothing;

// Checks entries 1..StateSize only; index 0 is not part of the state.
bool AllFinite(TVector Y) {
    for (int k = 1; k <= StateSize; ++k)
        if (!std::isfinite(Y[k])) return false;
    return true;
}

// The terms of the steady start, in the order in which they are checked.
enum TSteadyTermIndex {
    StOutlet,
    StCladding,
    StFuel,
    StPrecursors,
    StFuelCapacity,
    StCladdingCapacity,
    StCoolantCapacity,
    StGap,
    StCladdingCoolant,
    StTermCount
};
// Indexed by TSteadyTermIndex, so the rows must stay in the enum's order.
const TSteadyTerm SteadyTerms[StTermCount] = {
    {"the outlet temperature", "power0, pdarany, wcore, tin, cpm0, cpm1, cpm2"},
    {"the cladding temperature", "power0, pdarany, eta, um0, um1, um2, uc0, uc1, uc2, burkfel"},
    {"the fuel temperature", "power0, pdarany, eta, ufc0, ufc1, ufc2, burbfel, alegres"},
    {"the delayed-neutron precursors", "power0, pnet, menepa"},
    {"the fuel heat capacity", "emf, cpf0, cpf1, cpf2"},
    {"the cladding heat capacity", "emc, cpc0, cpc1, cpc2"},
    {"the coolant heat capacity", "emm, cpm0, cpm1, cpm2"},
    {"the fuel-cladding heat transfer", "ufc0, ufc1, ufc2, burbfel, alegres"},
    {"the cladding-coolant heat transfer", "um0, um1, um2, uc0, uc1, uc2, burkfel"},
};

} // namespace

void SetStepOutput(TOutpRoutine outp) {
    StepOutput = outp ? outp : RecordNothing;
}

double CpModerator(double T) {
    // With the ReData defaults, T = 20 gives 4190.7 - 13.2138 + 3.6506 ≈ 4181.14.
    return cpm1 * T + cpm0 + cpm2 * T * T;
}

TSteadyStart SteadyStart(double startPower) {
    TSteadyStart start;
    std::array<double, 11>& Y = start.State;
    // Once Failed is set, later checks return at once, so Failed names the first non-finite term.
    auto check = [&start](TSteadyTermIndex term, std::initializer_list<double> values) {
        if (start.Failed) return;
        for (double v : values)
            if (!std::isfinite(v)) {
                start.Failed = &SteadyTerms[term];
                return;
            }
    };

    // The start power plus its extra-heat share, e.g. 1 W with pdarany 0.0673 gives 1.0673 W.
    const double P0 = startPower + startPower * pdarany;
    // Heat balance P0 = wcore · cp(tin) · (Tout - tin), with the specific heat taken at the inlet
    // temperature.
    const double Tout = P0 / wcore / CpModerator(tin) + tin;
    const double Tm0 = (tin + Tout) / 2.0;
    check(StOutlet, {Tout, Tm0});
    // A guess 0.1 above the coolant keeps the 0.1 power of the difference positive; K is formed
    // once at this guess and not iterated.
    const double TcGuess = Tm0 + 0.1;
    const double K = (um0 + um1 * Tm0 + um2 * Tm0 * Tm0) * PowerOrZero(TcGuess - Tm0, 0.1) * burkfel /
                     PowerOrZero(uc0 + uc1 * TcGuess + uc2 * TcGuess * TcGuess, 0.24);
    const double Tc0 = eta * P0 / K + Tm0;
    check(StCladding, {Tc0});
    const double Kg = (ufc0 + ufc1 * Tc0 + ufc2 * Tc0 * Tc0) * burbfel / alegres;
    const double Tf0 = eta * P0 / Kg + Tc0;
    check(StFuel, {Tf0});
    Y[1] = startPower;
    // Each group's precursors are at equilibrium, beta_i · P / (pnet · lambda_i), so their
    // derivative is zero at the start.
    for (int i = 1; i <= 6; ++i) Y[1 + i] = BetaTable[i][menepa] * startPower / pnet / LambdaTable[i][menepa];
    check(StPrecursors, {Y[2], Y[3], Y[4], Y[5], Y[6], Y[7]});
    Y[8] = Tf0;
    Y[9] = Tc0;
    Y[10] = Tm0;

    // What the derivatives divide by at the start: the heat capacities, and
    // the heat-transfer coefficients as Fkth forms them.
    check(StFuelCapacity, {1.0 / (emf * (cpf0 + cpf1 * Tf0 + cpf2 * Tf0 * Tf0))});
    check(StCladdingCapacity, {1.0 / (emc * (cpc0 + cpc1 * Tc0 + cpc2 * Tc0 * Tc0))});
    check(StCoolantCapacity, {1.0 / (emm * CpModerator(Tm0))});
    // Unlike Kg above, this term is evaluated at the fuel temperature.
    check(StGap, {(ufc0 + ufc1 * Tf0 + ufc2 * Tf0 * Tf0) * burbfel / alegres});
    const double coolantPoly = um0 + um1 * Tm0 + um2 * Tm0 * Tm0;
    // Without a positive cladding-to-coolant difference, the coefficient falls back to the
    // polynomial times burkfel and drops the difference and uc factors.
    const double Kcm = Tc0 - Tm0 > 0.0 ? coolantPoly * PowerOrZero(Tc0 - Tm0, 0.1) * burkfel /
                                             PowerOrZero(uc0 + uc1 * Tc0 + uc2 * Tc0 * Tc0, 0.24)
                                       : coolantPoly * burkfel;
    check(StCladdingCoolant, {Kcm});
    return start;
}

void SelectDataSet() {
    // Reset here because the loop below accumulates into it.
    BetaSum = 0.0;
    for (int i = 1; i <= 6; ++i) {
        GroupBeta[i] = BetaTable[i][menepa];
        GroupLambda[i] = LambdaTable[i][menepa];
        GroupBetaRate[i] = GroupBeta[i] / pnet;
    }
    for (int i = 1; i <= 6; ++i) BetaSum += GroupBeta[i];
    BetaRate = BetaSum / pnet;
}

void InitFutas() {
    FirstStep = true;
    LastState = {};
    GroupBeta = {};
    ModelFault = {};
}

void FutasStep() {
    // After the first step, the power the step starts from is the one the last step ended with.
    if (!FirstStep) power0 = LastState[1];
    // The negated test also raises NaN to 1e-06 W.
    if (!(power0 > 0.0)) power0 = 1e-06;

    // The integrator's storage lives on the stack for this call.
    constexpr int NDIM = StateSize;
    std::array<double, 6> prmt{};
    std::array<double, NDIM + 1> y{}, dery{};
    std::array<std::array<double, NDIM + 1>, 9> auxRows{};
    TAux aux;
    // Each aux row points into auxRows, which lives until the call returns.
    for (int r = 0; r <= 8; ++r) aux[r] = auxRows[r];
    // These views alias the arrays, so assigning y below is seen through Y.
    TVector PRMT = prmt, Y = y, DERY = dery;

    ExtraHeat = power0 * pdarany;
    SelectDataSet();
    bool startFinite = true;
    if (FirstStep) {
        const TSteadyStart start = SteadyStart(power0);
        y = start.State;
        startFinite = start.Failed == nullptr;
    } else {
        // The power comes from power0, and the other components come from LastState, which the
        // desk may have changed between steps.
        Y[1] = power0;
        for (int k = 2; k <= NDIM; ++k) Y[k] = LastState[k];
        startFinite = AllFinite(Y);
    }

    auto fault = [](TModelFaultCode code) {
        // Counted to the int's end, never past it.
        if (ModelFault.Count < std::numeric_limits<int>::max()) ++ModelFault.Count;
        ModelFault.Code = code;
    };
    // Saved so that a non-finite step can put the reactivity back.
    const double rhoBefore = RhoTotal;
    if (!startFinite) {
        fault(FirstStep ? TModelFaultCode::SteadyStartNotFinite : TModelFaultCode::StepNotFinite);
    } else {
        // Integrates from 0 to 0.1 s with a first increment of 0.001 s and an error bound of 0.1 %
        // of the start power (2 W gives 0.002). A nonzero PRMT[5] asks Drkgs to stop.
        PRMT[1] = 0.0;
        PRMT[2] = 0.1;
        PRMT[3] = 0.001;
        PRMT[4] = 0.001 * Y[1];
        PRMT[5] = 0.0;
        // DERY enters holding the error weights, the same for every component.
        for (int i = 1; i <= NDIM; ++i) DERY[i] = 0.1;

        // The recorder sees finite points only: the first point that is not
        // finite stops the integration, and the step keeps the last finite state.
        bool notFinite = false;
        int lastCode = 0;
        auto outp = [&](double& X, TVector Yp, TVector Dp, int IHLF, int N, TVector P) {
            // Kept on each call, so after Drkgs it holds the code of the last point.
            lastCode = IHLF;
            if (!std::isfinite(X) || !AllFinite(Yp) || !AllFinite(Dp)) {
                notFinite = true;
                // Stops the integration before the recorder sees this point.
                P[5] = 1.0;
                return;
            }
            StepOutput(X, Yp, Dp, IHLF, N, P);
        };
        Drkgs(PRMT, Y, DERY, NDIM, 0, Fkth, outp, aux);

        // Powers below 1e-06 are zeroed, and the next step raises power0 back to 1e-06.
        if (Y[1] < 1e-06) Y[1] = 0.0;
        if (!notFinite && AllFinite(Y) && std::isfinite(RhoTotal)) {
            for (int k = 1; k <= NDIM; ++k) LastState[k] = Y[k];
            FirstStep = false;
            // Ten halvings did not meet the bound: the step ends short of 0.1 s.
            if (lastCode == 11) fault(TModelFaultCode::ErrorBoundNotMet);
        } else {
            // Keep the last finite state: NaN must not reach the desk or the history.
            RhoTotal = rhoBefore;
            // FirstStep and LastState stay as they were, so the next step retries from the same
            // finite state.
            fault(TModelFaultCode::StepNotFinite);
        }
    }

    // Set after the step, so the new flow takes effect from the next step on.
    wcore = PumpOn ? 1.66 : 0.16;
}

namespace {

// Every global a step reads or writes besides the parameters it only reads.
struct TModelGlobals {
    bool FirstStep;
    std::array<double, 11> LastState;
    std::array<double, 7> GroupBeta, GroupLambda, GroupBetaRate;
    double BetaSum, BetaRate, ExtraHeat, RhoTotal, RhoPrev, rbes, SourceNow, SourcePrev, power0, wcore;
    bool PumpOn;
    TModelFault ModelFault;
    TOutpRoutine Recorder;

    // Aggregate initialisation: the values must follow the order in which the fields are declared.
    static TModelGlobals Now() {
        return {::FirstStep,  ::LastState, ::GroupBeta, ::GroupLambda, ::GroupBetaRate, ::BetaSum,
                ::BetaRate,   ::ExtraHeat, ::RhoTotal,  ::RhoPrev,     ::rbes,          ::SourceNow,
                ::SourcePrev, ::power0,    ::wcore,     ::PumpOn,      ::ModelFault,    ::StepOutput};
    }
    // Writes every field back, the recorder included.
    void Restore() const {
        ::FirstStep = FirstStep;
        ::LastState = LastState;
        ::GroupBeta = GroupBeta;
        ::GroupLambda = GroupLambda;
        ::GroupBetaRate = GroupBetaRate;
        ::BetaSum = BetaSum;
        ::BetaRate = BetaRate;
        ::ExtraHeat = ExtraHeat;
        ::RhoTotal = RhoTotal;
        ::RhoPrev = RhoPrev;
        ::rbes = rbes;
        ::SourceNow = SourceNow;
        ::SourcePrev = SourcePrev;
        ::power0 = power0;
        ::wcore = wcore;
        ::PumpOn = PumpOn;
        ::ModelFault = ModelFault;
        ::StepOutput = Recorder;
    }
};

// None has no words of its own and falls through to the general text.
const char* FaultWords(TModelFaultCode code) {
    switch (code) {
    case TModelFaultCode::SteadyStartNotFinite:
        return "the model could not start (its steady start is not finite)";
    case TModelFaultCode::StepNotFinite:
        return "the model stopped (a step reached a state that is not finite)";
    case TModelFaultCode::ErrorBoundNotMet:
        return "the model could not keep its accuracy (a step ended short of 0.1 s)";
    case TModelFaultCode::None:
        break;
    }
    return "the model faulted";
}

std::string RealWords(double v) {
    char buf[32];
    // For example, 1e9 prints as "1e+09".
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

} // namespace

TTrialRun TrialMinute(const TTrialStart& start) {
    // tin is not in TModelGlobals and is saved on its own.
    const TModelGlobals saved = TModelGlobals::Now();
    const double savedTin = tin;
    FirstStep = start.FirstStep;
    LastState = start.FirstStep ? std::array<double, 11>{} : start.State;
    ModelFault = {};
    // Nothing from the trial reaches the history.
    StepOutput = RecordNothing;
    PumpOn = start.PumpOn;
    tin = start.Tin;
    wcore = start.Wcore;
    power0 = start.Power0;
    rbes = start.Rho;
    RhoPrev = start.RhoBefore;
    SourceNow = start.Source;
    SourcePrev = start.SourceBefore;

    TTrialRun run;
    // 60 × 10 + 0.5 truncates to 600 steps; the 0.5 rounds the product.
    const int steps = static_cast<int>(TrialSeconds * 10.0 + 0.5);
    static const char* const nodes[] = {"fuel", "cladding", "coolant"};
    // The loop ends after the step that first fails a check.
    for (int step = 1; step <= steps && run.Passed; ++step) {
        FutasStep();
        run.At = step * 0.1;
        if (ModelFault.Count > 0) {
            run.Passed = false;
            run.Fault = TTrialFault::Model;
            run.Code = ModelFault.Code;
            run.What = FaultWords(ModelFault.Code);
        } else if (!(LastState[1] <= TrialMaxPower)) {
            run.Passed = false;
            run.Fault = TTrialFault::Power;
            run.Value = LastState[1];
            run.What =
                "the power passed " + RealWords(TrialMaxPower) + " W (" + RealWords(LastState[1]) + " W)";
        } else {
            for (int node = 0; node < 3 && run.Passed; ++node) {
                // LastState[8..10] hold the fuel, cladding and coolant temperatures, in the order
                // of nodes.
                const double t = LastState[8 + node];
                if (t >= TrialMinCelsius && t <= TrialMaxCelsius) continue;
                run.Passed = false;
                run.Fault = TTrialFault::Temperature;
                run.Value = t;
                run.What = std::string("the ") + nodes[node] + " temperature left " +
                           RealWords(TrialMinCelsius) + " to " + RealWords(TrialMaxCelsius) + " \u00b0C (" +
                           RealWords(t) + " \u00b0C)";
            }
        }
        // The next tick's reactivity and source are the rods' and the drive's again.
        RhoPrev = rbes;
        SourcePrev = SourceNow;
    }
    // A passed run reports At as 0.
    if (run.Passed) run.At = 0.0;
    // Restored before returning, whatever the outcome, along with tin just below.
    saved.Restore();
    tin = savedTin;
    return run;
}

TTrialRun TrialFirstMinute(double rodsIn) {
    // The desk's first tick steps from the data's reactivity to the rods'.
    TTrialStart start;
    // The defaults of TTrialStart supply the steady start, no source and the pump off.
    start.RhoBefore = rbes;
    start.Rho = rodsIn;
    start.Tin = tin;
    start.Wcore = wcore;
    start.Power0 = power0;
    return TrialMinute(start);
}
