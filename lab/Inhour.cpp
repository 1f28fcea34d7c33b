/*
 * Evaluates the inhour equation in dollars, rho(omega) = omega Generation/BetaSum + sum of
 * (beta_i/BetaSum) omega/(omega+lambda_i), with its derivative, and inverts it for the stable
 * root. InhourRhoAndSlope is the one evaluator. InhourRho and InhourRhoOfPeriod wrap it,
 * InhourOmega runs Newton steps inside a shrinking bracket, and InhourPeriod turns that root into
 * a period.
 */
#include "lab/Inhour.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double SlowestDecay(const TDelayedData& data) {
    double slowest = data.Lambda[1];
    for (int i = 2; i <= 6; ++i) slowest = std::min(slowest, data.Lambda[i]);
    return slowest;
}

} // namespace

void InhourRhoAndSlope(const TDelayedData& data, double omega, double& rho, double& slope) {
    rho = omega * data.Generation / data.BetaSum;
    slope = data.Generation / data.BetaSum;
    for (int i = 1; i <= 6; ++i) {
        const double share = data.Beta[i] / data.BetaSum;
        const double d = omega + data.Lambda[i];
        rho += share * omega / d;
        // The derivative of omega/(omega+lambda) is lambda/(omega+lambda)^2. At omega = 0 the
        // slope is Generation/BetaSum plus the sum of share/lambda_i.
        slope += share * data.Lambda[i] / (d * d);
    }
}

double InhourRho(const TDelayedData& data, double omega) {
    double rho = 0, slope = 0;
    InhourRhoAndSlope(data, omega, rho, slope);
    return rho;
}

double InhourRhoOfPeriod(const TDelayedData& data, double period) {
    // Both a zero and an infinite period give rho 0.
    if (period == 0.0 || std::isinf(period)) return 0.0;
    return InhourRho(data, 1.0 / period);
}

double InhourOmega(const TDelayedData& data, double rho) {
    if (!std::isfinite(rho)) return std::numeric_limits<double>::quiet_NaN();
    if (rho == 0.0) return 0.0;
    // rho(omega) rises monotonically from -infinity at -min(Lambda) to
    // +infinity, so a bracket holds exactly one root. Above 0 the prompt term
    // alone bounds it: rho > omega * Generation / BetaSum. Below 0 it lies
    // between -min(Lambda) and 0.
    double lo = 0, hi = 0;
    if (rho > 0) {
        hi = rho * data.BetaSum / data.Generation;
    } else {
        lo = -SlowestDecay(data);
    }
    // For rho > 0 the guess scales rho: rho = 0.1 gives 0.1/0.9*0.08, about 0.0089 1/s, capped at
    // hi. For rho < 0 it is the bracket's midpoint.
    double omega = rho > 0 ? std::min(hi, rho / (1.0 - std::min(rho, 0.5)) * 0.08) : 0.5 * lo;
    for (int iteration = 0; iteration < 200; ++iteration) {
        double value = 0, slope = 0;
        InhourRhoAndSlope(data, omega, value, slope);
        const double f = value - rho;
        if (f == 0.0) return omega;
        // Since rho rises with omega, the sign of f says which side of the root omega lies on.
        if (f > 0) {
            hi = omega;
        } else {
            lo = omega;
        }
        double next = omega - f / slope;
        // A Newton step that leaves the bracket is replaced by bisection.
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        // Stops once a step no longer moves omega or the bracket has shrunk to a few ulps of
        // omega.
        if (next == omega || hi - lo <= 4 * std::numeric_limits<double>::epsilon() * std::abs(omega))
            return next;
        omega = next;
    }
    return omega;
}

double InhourPeriod(const TDelayedData& data, double rho) {
    const double omega = InhourOmega(data, rho);
    // At zero reactivity the power does not grow, so the period is infinite.
    if (omega == 0.0) return std::numeric_limits<double>::infinity();
    return 1.0 / omega;
}
