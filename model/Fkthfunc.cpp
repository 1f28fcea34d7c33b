#include "model/Fkthfunc.h"

#include "model/ReData.h"

#include <cmath>

double ReactivityAt(double X, TVector Y) {
    // The rods move linearly from the previous tick's worths to this tick's
    // over the fixed 0.1 s step.
    const double rhoExt = RhoPrev + (rbes - RhoPrev) * X / 0.1;
    // Feedback coefficients in dk/k per degC, turned into dollars.
    const double rhoF = (Y[8] - 20.0) * FuelTemperatureCoefficient / BetaSum;
    const double rhoM = (Y[10] - 20.0) * CoolantTemperatureCoefficient / BetaSum;
    return rhoExt + rhoF + rhoM;
}

void Fkth(double& X, TVector Y, TVector DERY) {
    const double n = Y[1];
    const double Tf = Y[8], Tc = Y[9], Tm = Y[10];

    // The source moves linearly from the previous tick's value to this
    // tick's over the step, as the rods do.
    const double S = SourcePrev + (SourceNow - SourcePrev) * X / 0.1;
    const double rho = ReactivityAt(X, Y);

    double dn = (rho - 1.0) * BetaRate * n + S;
    for (int i = 1; i <= 6; ++i) dn += GroupLambda[i] * Y[1 + i];
    DERY[1] = dn;
    RhoTotal = rho;
    for (int i = 1; i <= 6; ++i) DERY[1 + i] = GroupBetaRate[i] * n - GroupLambda[i] * Y[1 + i];

    const double cF = cpf0 + cpf1 * Tf + cpf2 * Tf * Tf;
    const double cC = cpc0 + cpc1 * Tc + cpc2 * Tc * Tc;
    const double cM = cpm0 + cpm1 * Tm + cpm2 * Tm * Tm;
    const double HF = emf * cF, HC = emc * cC, HM = emm * cM;

    // Cladding to coolant: the boiling-like form only while the cladding is
    // hotter than the coolant; the coefficient jumps where the difference
    // crosses 0.
    const double coolantPoly = um0 + um1 * Tm + um2 * Tm * Tm;
    const double claddingPoly = uc0 + uc1 * Tc + uc2 * Tc * Tc;
    double Kcm;
    if (Tc - Tm > 0.0 && claddingPoly > 0.0)
        // (Tc - Tm)^0.1 / claddingPoly^0.24 through one exp and two logs: the
        // same value to a few ulps at half the cost of two pow calls, on the
        // hottest path of the step.
        Kcm = coolantPoly * std::exp(0.1 * std::log(Tc - Tm) - 0.24 * std::log(claddingPoly)) * burkfel;
    else if (Tc - Tm > 0.0)
        Kcm = coolantPoly * PowerOrZero(Tc - Tm, 0.1) * burkfel / PowerOrZero(claddingPoly, 0.24);
    else
        Kcm = coolantPoly * burkfel;
    const double Kfc = (ufc0 + ufc1 * Tf + ufc2 * Tf * Tf) * burbfel / alegres;

    const double Q = n + ExtraHeat;
    const double Qfc = (Tf - Tc) * Kfc;
    const double Qcm = (Tc - Tm) * Kcm;
    DERY[8] = (eta * Q - Qfc) / HF;
    DERY[9] = (Qfc - Qcm) / HC;
    // The coolant node is the mean of inlet and outlet: outlet - inlet = 2 (Tm - tin).
    DERY[10] = ((1.0 - eta) * Q + Qcm - wcore * cM * 2.0 * (Tm - tin)) / HM;
}
