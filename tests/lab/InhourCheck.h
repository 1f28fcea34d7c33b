#pragma once
// The stable period of a reactivity, worked out here from the delayed-neutron
// data alone (not from lab/Inhour): the inhour equation in dollars,
//   omega Lambda / beta + sum_i (beta_i / beta) omega / (omega + lambda_i) = rho,
// solved for its largest root by bisection.

#include "model/Futas.h"

inline double StablePeriod(int dataSet, double generation, double rho) {
    double beta = 0;
    for (int i = 1; i <= 6; ++i) beta += BetaTable[i][dataSet];
    const auto inhour = [&](double omega) {
        double sum = omega * generation / beta;
        for (int i = 1; i <= 6; ++i)
            sum += BetaTable[i][dataSet] / beta * omega / (omega + LambdaTable[i][dataSet]);
        return sum;
    };
    double lo = 0, hi = 1.0;
    while (inhour(hi) < rho) hi *= 2;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        (inhour(mid) < rho ? lo : hi) = mid;
    }
    return 1.0 / (0.5 * (lo + hi));
}
