/*
 * Turns positive-period steps into a rod's differential and integral worth curves. Each step
 * becomes a span running from its low end to its high end, carrying withdrawal-signed worth. The
 * spans are sorted by low end and given one differential point each at their middle. They are then
 * walked in order to build the integral: the worth of a gap is bridged by the mean of its
 * neighbours' differential worths, and an overlap adds only the fraction of a span's travel that
 * is new.
 */
#include "lab/RodWorth.h"

#include <algorithm>
#include <cmath>

TWorthCurves WorthCurves(std::span<const TWorthStep> steps) {
    struct TSpan {
        double Low, High, Worth;
    };
    std::vector<TSpan> spans;
    for (const TWorthStep& step : steps) {
        if (!(std::abs(step.To - step.From) > 0) || !std::isfinite(step.Rho)) continue;
        const double worth = step.To > step.From ? step.Rho : -step.Rho;
        spans.push_back({std::min(step.From, step.To), std::max(step.From, step.To), worth});
    }
    std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) { return a.Low < b.Low; });

    TWorthCurves curves;
    if (spans.empty()) return curves;
    for (const TSpan& span : spans) {
        curves.Differential.push_back({0.5 * (span.Low + span.High), span.Worth / (span.High - span.Low)});
    }
    double sum = 0, at = spans.front().Low;
    curves.Integral.push_back({at, 0.0});
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const TSpan& span = spans[k];
        if (span.Low > at && k > 0) {
            // A gap: the mean differential worth of the steps on either side.
            sum += 0.5 * (curves.Differential[k - 1].Worth + curves.Differential[k].Worth) * (span.Low - at);
            curves.Integral.push_back({span.Low, sum});
            at = span.Low;
        }
        // Overlapping steps count for the travel that is new.
        const double share =
            span.High > at ? (span.High - std::max(at, span.Low)) / (span.High - span.Low) : 0.0;
        // A span lying wholly inside travel already counted adds nothing and adds no point to the
        // integral.
        if (share <= 0) continue;
        sum += span.Worth * share;
        at = span.High;
        curves.Integral.push_back({at, sum});
    }
    curves.Total = sum;
    return curves;
}
