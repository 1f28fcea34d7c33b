/*
 * Runs inverse point kinetics on a stream of power samples, carrying six precursor groups forward
 * and reading the reactivity from the power's slope. Sample does a whole tick by itself. Advance
 * and ReadAt split the same work at the integrator's own points: Advance moves the precursors, and
 * ReadAt reads with them as they stand, so Advance must reach a point before ReadAt reads there.
 * Every reading path can also add (1/n, source-free reading) to the running sums for the line fit
 * that SourceEstimate makes. The arrays are indexed 1..6, and element 0 is never used.
 */
#include "lab/ReactivityMeter.h"

#include <cmath>
#include <limits>

namespace {

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

// The per-group decay terms depend only on the data and the interval, so they are computed once
// here instead of on every sample.
TReactivityMeter::TReactivityMeter(const TDelayedData& data, double interval)
    : FData(data)
    , FInterval(interval)
    , FPromptRatio(data.Generation / data.BetaSum)
    , FReactivity(NotANumber) {
    for (int i = 1; i <= 6; ++i) {
        FDecayExponent[i] = data.Lambda[i] * interval;
        FDecay[i] = std::exp(-FDecayExponent[i]);
        FBetaRate[i] = data.Beta[i] / data.Generation;
    }
}

// FSource and the estimate sums are left untouched, so an estimate in progress carries on across a
// reset.
void TReactivityMeter::Reset() {
    FSamples = 0;
    FPower = 0.0;
    FReactivity = NotANumber;
    FPrecursor = {};
}

double TReactivityMeter::Sample(double power) {
    if (!std::isfinite(power) || power < 0.0) power = 0.0;
    ++FSamples;
    // The meter restarts when it has no power and no precursors, since with nothing to carry there
    // is nothing to integrate from.
    if (FSamples == 1 || (!(FPower > 0.0) && !(FPrecursor[1] > 0.0))) {
        // A first sample (or the first power after none at all): a steady
        // reactor, its precursors in equilibrium with its power.
        for (int i = 1; i <= 6; ++i)
            FPrecursor[i] = FData.Beta[i] * power / (FData.Generation * FData.Lambda[i]);
        FPower = power;
        // FSamples is set to 1 so that a restart after zero power counts as a first sample.
        FSamples = 1;
        if (!(power > 0.0)) {
            FReactivity = NotANumber;
            return FReactivity;
        }
        FReactivity = -FPromptRatio * FSource / power;
        if (FEstimating) {
            // The source-free reading of a steady reactor is 0.
            const double x = 1.0 / power, y = 0.0;
            ++FEstimateCount;
            FSumX += x;
            FSumY += y;
            FSumXX += x * x;
            FSumXY += x * y;
        }
        return FReactivity;
    }

    const double n0 = FPower, n1 = power;
    double slope = 0.0; // dn/dt at the end of the interval
    double delayed = 0.0;
    if (n0 > 0.0 && n1 > 0.0) {
        // ln n linear over the interval: n(s) = n0 exp(r s / h), r = ln(n1 / n0).
        // The precursors' integral is then exact:
        //   int_0^h exp(-Lambda (h - s)) n(s) ds = h (n1 - n0 exp(-Lambda h)) / (r + Lambda h).
        const double r = std::log(n1 / n0);
        // This is dn/dt at n1 for the exponential through n0 and n1: n1 * ln(n1/n0) / h.
        slope = n1 * r / FInterval;
        for (int i = 1; i <= 6; ++i) {
            const double x = r + FDecayExponent[i];
            const double decayed = n0 * FDecay[i];
            // Near x = 0 the quotient's series: decayed h (1 + x/2 + x^2/6).
            const double integral = std::abs(x) > 1e-4 ? FInterval * (n1 - decayed) / x
                                                       : FInterval * decayed * (1.0 + x * (0.5 + x / 6.0));
            FPrecursor[i] = FDecay[i] * FPrecursor[i] + FBetaRate[i] * integral;
            delayed += FData.Lambda[i] * FPrecursor[i];
        }
    } else {
        // A power of 0 at either end (below the model's 1e-6 W): n linear.
        slope = (n1 - n0) / FInterval;
        for (int i = 1; i <= 6; ++i) {
            const double e = FDecay[i], lh = FDecayExponent[i];
            // int_0^h exp(-Lambda (h - s)) (n0 + (n1 - n0) s / h) ds
            const double w0 = FInterval * ((1.0 - e) / lh - (1.0 - (1.0 + lh) * e) / (lh * lh));
            const double w1 = FInterval * (1.0 - (1.0 - e) / lh) / lh;
            FPrecursor[i] = e * FPrecursor[i] + FBetaRate[i] * (w0 * n0 + w1 * n1);
            delayed += FData.Lambda[i] * FPrecursor[i];
        }
    }
    FPower = n1;
    if (!(n1 > 0.0)) {
        FReactivity = NotANumber;
        return FReactivity;
    }
    // This is the reading with no source term subtracted. The estimate fits this value against
    // 1/n.
    const double sourceFree = 1.0 + FPromptRatio * (slope - delayed) / n1;
    FReactivity = sourceFree - FPromptRatio * FSource / n1;
    if (FEstimating) {
        const double x = 1.0 / n1, y = sourceFree;
        ++FEstimateCount;
        FSumX += x;
        FSumY += y;
        FSumXX += x * x;
        FSumXY += x * y;
    }
    return FReactivity;
}

void TReactivityMeter::BeginSourceEstimate() {
    FEstimating = true;
    FEstimateCount = 0;
    FSumX = FSumY = FSumXX = FSumXY = 0.0;
}

TReactivityMeter::TSourceEstimate TReactivityMeter::SourceEstimate() const {
    TSourceEstimate estimate;
    estimate.Samples = FEstimateCount;
    if (FEstimateCount < 3) return estimate;
    const double count = FEstimateCount;
    // These are the centred sums of the line y = b + m x with x = 1/n.
    const double sxx = FSumXX - FSumX * FSumX / count;
    const double sxy = FSumXY - FSumX * FSumY / count;
    // Powers that hardly differ give no line.
    if (!(sxx > 1e-12 * FSumXX)) return estimate;
    const double slope = sxy / sxx;
    // The slope of the readings against 1/n is k * S with k = FPromptRatio, so dividing by k gives
    // S. The intercept at 1/n = 0 is the steady reactivity.
    estimate.Source = slope / FPromptRatio;
    estimate.Reactivity = (FSumY - slope * FSumX) / count;
    estimate.Ok = std::isfinite(estimate.Source) && std::isfinite(estimate.Reactivity);
    return estimate;
}

bool TReactivityMeter::UseSourceEstimate() {
    const TSourceEstimate estimate = SourceEstimate();
    if (!estimate.Ok) return false;
    FSource = estimate.Source;
    // Collection stops once the estimate is taken, so later samples do not shift the sums.
    FEstimating = false;
    return true;
}

namespace {

bool SameReal(double a, double b) {
    // Two NaNs count as equal here, so that a meter with no reading still compares equal to its
    // copy.
    return a == b || (std::isnan(a) && std::isnan(b));
}

template <std::size_t N> bool SameReals(const std::array<double, N>& a, const std::array<double, N>& b) {
    for (std::size_t i = 0; i < N; ++i)
        if (!SameReal(a[i], b[i])) return false;
    return true;
}

} // namespace

bool TReactivityMeter::operator==(const TReactivityMeter& o) const {
    return FData == o.FData && SameReal(FInterval, o.FInterval) && SameReal(FPromptRatio, o.FPromptRatio) &&
           SameReals(FDecayExponent, o.FDecayExponent) && SameReals(FDecay, o.FDecay) &&
           SameReals(FBetaRate, o.FBetaRate) && SameReals(FPrecursor, o.FPrecursor) &&
           SameReal(FPower, o.FPower) && SameReal(FSource, o.FSource) &&
           SameReal(FReactivity, o.FReactivity) && FSamples == o.FSamples && FEstimating == o.FEstimating &&
           FEstimateCount == o.FEstimateCount && SameReal(FSumX, o.FSumX) && SameReal(FSumY, o.FSumY) &&
           SameReal(FSumXX, o.FSumXX) && SameReal(FSumXY, o.FSumXY);
}

void TReactivityMeter::Start(double power) {
    for (int i = 1; i <= 6; ++i) FPrecursor[i] = FData.Beta[i] * power / (FData.Generation * FData.Lambda[i]);
    FPower = power;
    FSamples = 1;
    FReactivity = power > 0.0 ? -FPromptRatio * FSource / power : NotANumber;
}

void TReactivityMeter::Advance(double dt, double power) {
    if (!std::isfinite(power) || power < 0.0) power = 0.0;
    // This is the same restart rule as in Sample, except that a first point only starts the meter
    // and reads nothing.
    if (FSamples == 0 || (!(FPower > 0.0) && !(FPrecursor[1] > 0.0))) {
        Start(power);
        return;
    }
    // With a zero or negative dt, only the power is updated and the precursors stay where they
    // are.
    if (!(dt > 0.0)) {
        FPower = power;
        return;
    }
    const double n0 = FPower, n1 = power;
    for (int i = 1; i <= 6; ++i) {
        const double lh = FData.Lambda[i] * dt;
        const double e = std::exp(-lh);
        double integral = 0.0;
        if (n0 > 0.0 && n1 > 0.0) {
            const double x = std::log(n1 / n0) + lh;
            integral =
                std::abs(x) > 1e-4 ? dt * (n1 - n0 * e) / x : dt * n0 * e * (1.0 + x * (0.5 + x / 6.0));
        } else if (lh < 1e-4) {
            // Too short for the closed form's differences: the trapezoid.
            integral = 0.5 * dt * (n0 * e + n1);
        } else {
            const double w0 = dt * ((1.0 - e) / lh - (1.0 - (1.0 + lh) * e) / (lh * lh));
            const double w1 = dt * (1.0 - (1.0 - e) / lh) / lh;
            integral = w0 * n0 + w1 * n1;
        }
        FPrecursor[i] = e * FPrecursor[i] + FBetaRate[i] * integral;
    }
    FPower = n1;
}

double TReactivityMeter::ReadAt(double power, double slope) {
    // ReadAt does not advance the precursors. It reads with whatever Advance or Start has left
    // them at.
    if (FSamples == 0) Start(power);
    ++FSamples;
    if (!(power > 0.0) || !std::isfinite(slope)) {
        FReactivity = NotANumber;
        return FReactivity;
    }
    double delayed = 0.0;
    for (int i = 1; i <= 6; ++i) delayed += FData.Lambda[i] * FPrecursor[i];
    const double sourceFree = 1.0 + FPromptRatio * (slope - delayed) / power;
    FReactivity = sourceFree - FPromptRatio * FSource / power;
    if (FEstimating) {
        const double x = 1.0 / power;
        ++FEstimateCount;
        FSumX += x;
        FSumY += sourceFree;
        FSumXX += x * x;
        FSumXY += x * sourceFree;
    }
    return FReactivity;
}
