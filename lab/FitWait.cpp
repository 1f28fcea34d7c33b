#include "lab/FitWait.h"

#include "lab/Inhour.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double RhoOf(const TDelayedData& data, double omega) {
    double rho = 0, slope = 0;
    InhourRhoAndSlope(data, omega, rho, slope);
    return rho;
}

// The root of rho(omega) = rho in (lo, hi), where rho(omega) rises from
// below rho to above it: bisection to the last bit.
double Bisect(const TDelayedData& data, double rho, double lo, double hi) {
    for (int k = 0; k < 2000; ++k) {
        const double mid = 0.5 * (lo + hi);
        if (!(mid > lo && mid < hi)) break;
        if (RhoOf(data, mid) > rho)
            hi = mid;
        else
            lo = mid;
    }
    return 0.5 * (lo + hi);
}

} // namespace

std::array<double, 7> InhourRoots(const TDelayedData& data, double rho) {
    std::array<double, 7> roots{};
    roots[0] = InhourOmega(data, rho);
    std::array<double, 6> decay{};
    for (int i = 1; i <= 6; ++i) decay[i - 1] = data.Lambda[i];
    std::sort(decay.begin(), decay.end());
    // Between two poles -decay[k+1] < omega < -decay[k] rho(omega) rises from
    // -infinity to +infinity.
    for (int k = 0; k < 5; ++k) {
        const double width = decay[k + 1] - decay[k];
        const double guard = width * 1e-15 + std::numeric_limits<double>::denorm_min();
        roots[k + 1] = Bisect(data, rho, -decay[k + 1] + guard, -decay[k] - guard);
    }
    // Below the fastest group's pole the prompt root: rho(omega) rises from
    // -infinity (the prompt term) to +infinity at the pole.
    double lo = -decay[5] - 1.0;
    while (RhoOf(data, lo) > rho) lo = -decay[5] + (lo + decay[5]) * 2.0;
    roots[6] = Bisect(data, rho, lo, -decay[5] - decay[5] * 1e-15);
    return roots;
}

double SettlingTime(const TDelayedData& data, double rho, double tolerance) {
    if (!std::isfinite(rho) || rho == 0.0) return std::numeric_limits<double>::infinity();
    const std::array<double, 7> roots = InhourRoots(data, rho);
    std::array<double, 7> amplitude{};
    for (int j = 0; j < 7; ++j) {
        double value = 0, slope = 0;
        InhourRhoAndSlope(data, roots[j], value, slope);
        amplitude[j] = rho / (roots[j] * slope);
    }
    const double stable = roots[0];
    // The slope of ln n at t, relative to the stable root's.
    const auto deviation = [&](double t) {
        double sum = 0, weighted = 0;
        for (int j = 0; j < 7; ++j) {
            const double e = amplitude[j] * std::exp((roots[j] - stable) * t);
            sum += e;
            weighted += e * roots[j];
        }
        return std::abs(weighted / sum - stable) / std::abs(stable);
    };
    // The deviation dies away as exp((omega_2 - omega_1) t) once the prompt
    // term has; the last time it exceeds the tolerance: looking back a second
    // at a time from where it is surely below, then halving that second to
    // a hundredth.
    const double decay = stable - roots[1];
    double late = 10.0 / decay;
    while (deviation(late) > tolerance && late < 1e7) late *= 2.0;
    double t = late;
    while (t > 0 && deviation(std::max(0.0, t - 1.0)) <= tolerance) t -= 1.0;
    if (t <= 0) return 0.0;
    double below = t, above = std::max(0.0, t - 1.0);
    while (below - above > 0.01) {
        const double mid = 0.5 * (above + below);
        if (deviation(mid) > tolerance)
            above = mid;
        else
            below = mid;
    }
    return below;
}

double FitWait(const TDelayedData& data, double rho) {
    return std::ceil(FitWaitMargin * SettlingTime(data, rho, FitSettling));
}

double FitMinimumWindow(double period) {
    if (!std::isfinite(period)) return 120.0;
    return std::clamp(std::abs(period) / 3.0, 20.0, 120.0);
}
