/*
 * Fits a least-squares line of ln P against time to judge whether a power window sits on a stable
 * period. FitLine makes three passes over the same filtered samples: one for the means, one for
 * the centred sums of squares, one for the residual. FitStablePeriod fits the whole window first
 * and derives the period, the doubling time and their uncertainties from that fit. It then fits
 * the two index halves and compares their slopes with the whole window's slope to set LogLinear.
 */
#include "lab/PeriodFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Count is the number of samples that passed the filter, and it is set even when Ok stays false.
// Residual and Sxx are kept so that callers can form the slope's standard uncertainty.
struct TLine {
    bool Ok = false;
    int Count = 0;
    double Slope = 0, Intercept = 0, Residual = 0, Sxx = 0;
};

// The least-squares line of ln P over samples [first, last) with positive power.
TLine FitLine(std::span<const double> times, std::span<const double> powers, std::size_t first,
              std::size_t last) {
    TLine line;
    // Centred on the first time for accuracy with times of day.
    double t0 = 0;
    bool haveOrigin = false;
    double sx = 0, sy = 0;
    for (std::size_t k = first; k < last; ++k) {
        // The test !(powers[k] > 0) also rejects a NaN power. All three passes repeat this same
        // filter, so the sums always cover the same samples.
        if (!(powers[k] > 0) || !std::isfinite(powers[k]) || !std::isfinite(times[k])) continue;
        if (!haveOrigin) {
            t0 = times[k];
            haveOrigin = true;
        }
        sx += times[k] - t0;
        sy += std::log(powers[k]);
        ++line.Count;
    }
    if (line.Count < 2) return line;
    const double mx = sx / line.Count, my = sy / line.Count;
    double sxx = 0, sxy = 0;
    for (std::size_t k = first; k < last; ++k) {
        if (!(powers[k] > 0) || !std::isfinite(powers[k]) || !std::isfinite(times[k])) continue;
        const double dx = times[k] - t0 - mx, dy = std::log(powers[k]) - my;
        sxx += dx * dx;
        sxy += dx * dy;
    }
    // Sxx is 0 when every kept time is the same, and no slope can be drawn then.
    if (!(sxx > 0)) return line;
    line.Slope = sxy / sxx;
    // Times are centred on t0, the first kept time, so Intercept is ln P at t0 and not at time 0.
    line.Intercept = my - line.Slope * mx;
    line.Sxx = sxx;
    for (std::size_t k = first; k < last; ++k) {
        if (!(powers[k] > 0) || !std::isfinite(powers[k]) || !std::isfinite(times[k])) continue;
        const double r = std::log(powers[k]) - my - line.Slope * (times[k] - t0 - mx);
        line.Residual += r * r;
    }
    line.Ok = true;
    return line;
}

} // namespace

TPeriodFit FitStablePeriod(std::span<const double> times, std::span<const double> powers, bool rodsStill) {
    TPeriodFit fit;
    fit.RodsStill = rodsStill;
    const std::size_t size = std::min(times.size(), powers.size());
    const TLine whole = FitLine(times, powers, 0, size);
    fit.Samples = whole.Count;
    // At least four samples are needed so that Count - 2, the divisor in the next line, is at
    // least 2.
    if (!whole.Ok || whole.Count < 4) return fit;
    fit.Ok = true;
    fit.Slope = whole.Slope;
    fit.SlopeUncertainty = std::sqrt(whole.Residual / (whole.Count - 2) / whole.Sxx);
    const double inf = std::numeric_limits<double>::infinity();
    fit.Period = whole.Slope == 0 ? inf : 1.0 / whole.Slope;
    // The period uncertainty is propagated from the slope's. With a = 0.01 /s and s_a = 1e-5 /s,
    // the period is 100 s ± 0.1 s.
    fit.PeriodUncertainty = whole.Slope == 0 ? inf : fit.SlopeUncertainty / (whole.Slope * whole.Slope);
    fit.Doubling = std::numbers::ln2 * fit.Period;
    fit.DoublingUncertainty = std::numbers::ln2 * fit.PeriodUncertainty;

    // The split is by index, not by how many samples were kept: size 10 gives [0,5) and [5,10).
    const TLine early = FitLine(times, powers, 0, size / 2);
    const TLine late = FitLine(times, powers, size / 2, size);
    fit.SlopeChangeBound = StableSlopeChange;
    // Each half needs at least three samples so that its Count - 2 is positive.
    if (early.Ok && late.Ok && early.Count > 2 && late.Count > 2 && whole.Slope != 0) {
        fit.SlopeChange = std::max(std::abs(early.Slope - whole.Slope), std::abs(late.Slope - whole.Slope)) /
                          std::abs(whole.Slope);
        const double scatter = std::max(std::sqrt(early.Residual / (early.Count - 2) / early.Sxx),
                                        std::sqrt(late.Residual / (late.Count - 2) / late.Sxx));
        // For a whole slope of 0.01 /s and a half's scatter of 1e-5 /s, the result is 3e-3, which
        // exceeds 0.002, so the bound becomes 0.003.
        fit.SlopeChangeBound = std::max(StableSlopeChange, 3.0 * scatter / std::abs(whole.Slope));
    } else {
        // An infinite change always fails the comparison below, so LogLinear ends up false.
        fit.SlopeChange = inf;
    }
    fit.LogLinear = fit.SlopeChange <= fit.SlopeChangeBound;
    return fit;
}
