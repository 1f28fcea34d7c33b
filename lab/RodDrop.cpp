#include "lab/RodDrop.h"

#include "lab/LabAnalysis.h"

#include <cmath>
#include <vector>

namespace {

// The least-squares line of ln P against time over ticks [first, last]:
// its value at t and its slope.
bool LogLine(const std::vector<TLabDropTick>& ticks, std::size_t first, std::size_t last, double& intercept,
             double& slope) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t k = first; k <= last && k < ticks.size(); ++k) {
        if (!(ticks[k].Power > 0)) return false;
        const double x = ticks[k].Time, y = std::log(ticks[k].Power);
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double d = n * sxx - sx * sx;
    if (n < 2 || !(d > 0)) return false;
    slope = (n * sxy - sx * sy) / d;
    intercept = (sy - slope * sx) / n;
    return std::isfinite(slope) && std::isfinite(intercept);
}

} // namespace

TDropMeasurement MeasureDrop(const TLabDrop& drop, const TLabFile& lab, const TDelayedData& data,
                             const TResultsFile* results) {
    TDropMeasurement m;
    m.Rod = drop.Rod;
    m.From = drop.From;
    m.Time = drop.Time;
    const TLabRodCurve& curve =
        lab.Rods[static_cast<std::size_t>(drop.Rod >= 0 && drop.Rod < 4 ? drop.Rod : 0)];
    m.TrueWorth = curve.InsertedWorth(0) - curve.InsertedWorth(drop.From);
    const std::vector<TLabDropTick>& t = drop.Ticks;
    if (t.size() < 2) return m;

    // The instant: the last tick still at the reactivity the series began
    // with; the end: the first tick after which it no longer falls.
    constexpr double Still = 1e-9;
    std::size_t instant = 0;
    while (instant + 1 < t.size() && std::abs(t[instant + 1].Rho - t[0].Rho) <= Still) ++instant;
    if (instant + 1 >= t.size()) return m;
    std::size_t end = instant + 1;
    while (end + 1 < t.size() && t[end + 1].Rho < t[end].Rho - Still) ++end;
    m.Instant = t[instant].Time;
    m.DropEnd = t[end].Time;
    m.Power0 = t[instant].Power;
    m.ModelFall = t[instant].Rho - t.back().Rho;

    // The prompt jump: the line through the first second after the end,
    // every tick of it.
    std::size_t lineEnd = end + 1;
    while (lineEnd + 1 < t.size() && t[lineEnd + 1].Time <= m.DropEnd + 1.0 + 1e-9) ++lineEnd;
    double intercept = 0, slope = 0;
    if (!(m.Power0 > 0) || lineEnd - end < 5 || !LogLine(t, end + 1, lineEnd, intercept, slope)) return m;
    m.PromptPower = std::exp(intercept + slope * m.Instant);
    m.PromptWorth = m.Power0 / m.PromptPower - 1.0;
    m.PromptAtEnd = t[end].Power > 0 ? m.Power0 / t[end].Power - 1.0 : 0.0;
    m.PromptSlope = slope;
    for (std::size_t k = instant; k < t.size() && t[k].Time - m.Instant <= 10.0; ++k) {
        m.Early.push_back(t[k].Time - m.Instant);
        m.EarlyPower.push_back(t[k].Power);
    }
    m.Ok = true;

    // The integral from the instant to the series' end, and its tail on the
    // period of the last minute.
    for (std::size_t k = instant; k + 1 < t.size(); ++k)
        m.Integral += 0.5 * (t[k].Power + t[k + 1].Power) * (t[k + 1].Time - t[k].Time);
    m.Integrated = t.back().Time - m.Instant;
    std::size_t tailFrom = t.size() - 1;
    while (tailFrom > end && t[tailFrom - 1].Time >= t.back().Time - 60.0 - 1e-9) --tailFrom;
    if (t.back().Time - t[tailFrom].Time >= 30.0 && LogLine(t, tailFrom, t.size() - 1, intercept, slope) &&
        slope < 0) {
        m.TailPeriod = 1.0 / slope;
        m.Tail = t.back().Power / -slope;
    }
    double sum = data.Generation / data.BetaSum;
    for (int i = 1; i <= 6; ++i) sum += data.Beta[i] / data.BetaSum / data.Lambda[i];
    const double counted = m.Integral + m.Tail;
    m.IntegralWorth = counted > 0 ? m.Power0 * sum / counted : 0.0;
    m.IntegralOk = m.Integrated >= DropIntegralSeconds - 1e-9 && counted > 0;

    // Before the drop, by the second of the day.
    const int dropSecond = SecondsOfDay(drop.Time);
    if (dropSecond >= 0) {
        int earliest = dropSecond;
        bool broken = false;
        for (auto r = lab.Rho.rbegin(); r != lab.Rho.rend() && !broken; ++r) {
            const int s = SecondsOfDay(r->Time);
            if (s < 0 || s > dropSecond) continue;
            if (!r->Power || std::abs(*r->Power - m.Power0) > DropSteadyBand * m.Power0)
                broken = true;
            else
                earliest = s;
        }
        m.SteadyFor = dropSecond - earliest;
        if (results != nullptr)
            for (const THistoryRec& rec : results->Records) {
                const int s = SecondsOfDay(rec.TimeText);
                if (s >= dropSecond - DropSteadySeconds && s <= dropSecond && rec.SourcePos < 100)
                    m.SourceOut = false;
            }
    }
    return m;
}
