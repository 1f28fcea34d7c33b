#include "model/Futas.h"

#include "model/Fkthfunc.h"
#include "model/ReData.h"

#include <cmath>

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

void RecordNothing(double&, TVector, TVector, int, int, TVector) {}
TOutpRoutine StepOutput = RecordNothing;

bool AllFinite(TVector Y) {
    for (int k = 1; k <= StateSize; ++k)
        if (!std::isfinite(Y[k])) return false;
    return true;
}

} // namespace

void SetStepOutput(TOutpRoutine outp) {
    StepOutput = outp ? outp : RecordNothing;
}

double CpModerator(double T) {
    return cpm1 * T + cpm0 + cpm2 * T * T;
}

void SelectDataSet() {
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
    if (!FirstStep) power0 = LastState[1];
    if (!(power0 > 0.0)) power0 = 1e-06;

    // The integrator's storage lives on the stack for this call.
    constexpr int NDIM = StateSize;
    std::array<double, 6> prmt{};
    std::array<double, NDIM + 1> y{}, dery{};
    std::array<std::array<double, NDIM + 1>, 9> auxRows{};
    TAux aux;
    for (int r = 0; r <= 8; ++r) aux[r] = auxRows[r];
    TVector PRMT = prmt, Y = y, DERY = dery;

    ExtraHeat = power0 * pdarany;
    const double P0 = power0 + ExtraHeat;

    // The steady state at P0, used by the first step only.
    double Tf0 = 0.0, Tc0 = 0.0, Tm0 = 0.0;
    if (FirstStep) {
        const double Tout = P0 / wcore / CpModerator(tin) + tin;
        Tm0 = (tin + Tout) / 2.0;
        const double TcGuess = Tm0 + 0.1;
        const double K = (um0 + um1 * Tm0 + um2 * Tm0 * Tm0) * PowerOrZero(TcGuess - Tm0, 0.1) * burkfel /
                         PowerOrZero(uc0 + uc1 * TcGuess + uc2 * TcGuess * TcGuess, 0.24);
        Tc0 = eta * P0 / K + Tm0;
        const double Kg = (ufc0 + ufc1 * Tc0 + ufc2 * Tc0 * Tc0) * burbfel / alegres;
        Tf0 = eta * P0 / Kg + Tc0;
    }

    SelectDataSet();

    Y[1] = power0;
    for (int i = 1; i <= 6; ++i)
        Y[1 + i] = FirstStep ? GroupBeta[i] * power0 / pnet / GroupLambda[i] : LastState[1 + i];
    if (FirstStep) {
        Y[8] = Tf0;
        Y[9] = Tc0;
        Y[10] = Tm0;
    } else {
        for (int k = 8; k <= 10; ++k) Y[k] = LastState[k];
    }

    const double rhoBefore = RhoTotal;
    if (!AllFinite(Y)) {
        ++ModelFault.Count;
        ModelFault.Code = FirstStep ? TModelFaultCode::SteadyStartNotFinite : TModelFaultCode::StepNotFinite;
        ModelFault.What = FirstStep ? "the steady start is not finite; check the reactor data"
                                    : "the reactor state is not finite";
    } else {
        PRMT[1] = 0.0;
        PRMT[2] = 0.1;
        PRMT[3] = 0.001;
        PRMT[4] = 0.001 * Y[1];
        PRMT[5] = 0.0;
        for (int i = 1; i <= NDIM; ++i) DERY[i] = 0.1;
        Drkgs(PRMT, Y, DERY, NDIM, 0, Fkth, StepOutput, aux);

        if (Y[1] < 1e-06) Y[1] = 0.0;
        if (AllFinite(Y) && std::isfinite(RhoTotal)) {
            for (int k = 1; k <= NDIM; ++k) LastState[k] = Y[k];
            FirstStep = false;
        } else {
            // Keep the last finite state: NaN must not reach the desk or the history.
            RhoTotal = rhoBefore;
            ++ModelFault.Count;
            ModelFault.Code = TModelFaultCode::StepNotFinite;
            ModelFault.What =
                "the integration gave a non-finite reactor state; the last finite state is kept";
        }
    }

    wcore = PumpOn ? 1.66 : 0.16;
}
