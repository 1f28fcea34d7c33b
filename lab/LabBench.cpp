#include "lab/LabBench.h"

#include "lab/FitWait.h"
#include "lab/Inhour.h"

#include <algorithm>
#include <cmath>

void TLabBench::Point(double x, double power, double slope, double rho, const THistoryList& history,
                      bool recorded) {
    if (!FMeter) {
        FData = LoadedDelayedData();
        FMeter.emplace(FData);
    }
    // The step's first point is the moment the last one ended.
    if (!FPointsSeen || x <= FPointX) {
        FMeter->Advance(0.0, power);
        DropTickAt(power, rho);
    } else
        FMeter->Advance(x - FPointX, power);
    FPointsSeen = true;
    FPointX = x;
    FPointPower = power;
    FPointSlope = slope;
    if (recorded && !history.empty()) {
        // Records this bench has not seen at their moment (none, as a rule)
        // take this point's reactivity.
        if (history.size() - 1 < FRecorded) FRecorded = 0;
        for (; FRecorded < history.size(); ++FRecorded)
            FRho.push_back(TLabRho{history[FRecorded].TimeText, rho, history[FRecorded].Power});
    }
}

void TLabBench::Tick(double power, double rhoTotal, const THistoryList& history) {
    if (!FMeter) {
        FData = LoadedDelayedData();
        FMeter.emplace(FData);
    }
    if (FPointsSeen) {
        FMeter->ReadAt(FPointPower, FPointSlope);
    } else {
        FMeter->Sample(power);
        DropTickAt(power, rhoTotal);
    }
    FPointsSeen = false;
    FPointX = 0.0;
    // A history started afresh: its records are counted from its start.
    if (history.size() < FRecorded) FRecorded = 0;
    for (; FRecorded < history.size(); ++FRecorded)
        FRho.push_back(TLabRho{history[FRecorded].TimeText, rhoTotal, history[FRecorded].Power});
}

const TMarkedFit& TLabBench::MarkFit(const TTrendStore& trends, double from, double to) {
    if (to < from) std::swap(from, to);
    if (!FMeter) FData = LoadedDelayedData();
    std::vector<double> times, powers;
    double rbesLow = 0, rbesHigh = 0;
    bool first = true;
    const std::size_t end = trends.PointCount();
    for (std::size_t k = trends.LowerBound(TTrendChannel::Power, from); k < end; ++k) {
        const TTrendPoint p = trends.Point(TTrendChannel::Power, k);
        if (p.Time > to) break;
        times.push_back(p.Time);
        powers.push_back(p.Value);
        const double rbes = trends.Point(TTrendChannel::Rbes, k).Value;
        if (first || rbes < rbesLow) rbesLow = rbes;
        if (first || rbes > rbesHigh) rbesHigh = rbes;
        first = false;
    }
    // The rods' worths are read at three digits in the results file; here
    // the external reactivity itself must hold.
    const bool rodsStill = rbesHigh - rbesLow <= 1e-9;
    TMarkedFit fit;
    fit.From = from;
    fit.To = to;
    fit.Fit = FitStablePeriod(times, powers, rodsStill);
    fit.Rho = fit.Fit.Ok && std::isfinite(fit.Fit.Period) ? InhourRhoOfPeriod(FData, fit.Fit.Period) : 0.0;
    // When the rods last moved before the stretch: the external reactivity's
    // last change at or before its start.
    fit.SinceRods = std::numeric_limits<double>::infinity();
    const std::size_t at = trends.LowerBound(TTrendChannel::Rbes, from);
    if (at < end) {
        const double held = trends.Point(TTrendChannel::Rbes, at).Value;
        for (std::size_t k = at; k-- > 0;) {
            const TTrendPoint p = trends.Point(TTrendChannel::Rbes, k);
            if (std::abs(p.Value - held) > 1e-9) {
                fit.SinceRods = from - p.Time;
                break;
            }
        }
    }
    fit.Wait = fit.Rho != 0.0 ? FitWait(FData, fit.Rho) : 0.0;
    FFit = fit;
    FUsed = true;
    return *FFit;
}

const TLabReading& TLabBench::TakeReading(const std::string& time, const std::array<int, 4>& positions,
                                          const THistoryList& history, int seconds, const std::string& note) {
    FUsed = true;
    TLabReading reading;
    reading.Time = time;
    reading.Positions = positions;
    seconds = std::max(1, seconds);
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(seconds), history.size());
    double sum = 0;
    for (std::size_t k = history.size() - count; k < history.size(); ++k) sum += history[k].Power;
    reading.Power = count > 0 ? sum / static_cast<double>(count) : 0.0;
    reading.AverageSeconds = static_cast<int>(count > 0 ? count : 1);
    if (FFit && FFit->Fit.Stable()) {
        reading.Period = FFit->Fit.Period;
        reading.Rho = FFit->Rho;
    }
    FFit.reset();
    // A line break would split the lab file's line.
    for (char c : note) reading.Note += c == '\r' || c == '\n' ? ' ' : c;
    FReadings.push_back(std::move(reading));
    return FReadings.back();
}

void TLabBench::Drop(int rod, int from, const std::string& time) {
    FUsed = true;
    FDrops.push_back(TLabDrop{time, rod, from, {}});
    FDrops.back().Ticks.reserve(static_cast<std::size_t>(DropEveryTickSeconds * 10 + 60));
    FDropTick = 0;
}

void TLabBench::DropTickAt(double power, double rho) {
    if (FDropTick < 0 || FDrops.empty()) return;
    const int tick = FDropTick++;
    // Every tick while the power falls fast, then one a second.
    if (tick >= DropEveryTickSeconds * 10 && tick % 10 != 0) return;
    // Tenths of a second written from the count, so that the times are exact.
    FDrops.back().Ticks.push_back(TLabDropTick{tick / 10 + (tick % 10) / 10.0, power, rho});
    if (tick >= DropSeriesSeconds * 10) FDropTick = -1;
}

TLabAnalysis TLabBench::ReadingsAnalysis() const {
    TLabAnalysis analysis;
    analysis.Data = FData;
    AnalyseReadings(FReadings, analysis);
    return analysis;
}

TLabFile TLabBench::File() const {
    TLabFile file;
    const TDelayedData data = FMeter ? FData : LoadedDelayedData();
    file.DataSet = data.DataSet >= 1 && data.DataSet <= 3 ? data.DataSet : 1;
    file.Generation = data.Generation;
    file.Rods = FRods;
    file.Rho.assign(FRho.begin(), FRho.end());
    file.Readings = FReadings;
    file.Drops = FDrops;
    return file;
}

TLabMoment TLabBench::Moment() const {
    return {FMeter,           FFit,          FRecorded,
            FReadings.size(), FDrops.size(), FDrops.empty() ? 0 : FDrops.back().Ticks.size(),
            FDropTick};
}

void TLabBench::BackTo(const TLabMoment& moment) {
    FMeter = moment.Meter;
    FFit = moment.Fit;
    // One rho line per history record: the lines of the records dropped go too.
    if (moment.Recorded < FRecorded) {
        const std::size_t dropped = std::min(FRecorded - moment.Recorded, FRho.size());
        FRho.resize(FRho.size() - dropped);
        FRecorded = moment.Recorded;
    }
    if (moment.Readings < FReadings.size()) FReadings.resize(moment.Readings);
    // A drop after the moment goes; the one that ran then keeps its ticks up to it.
    if (moment.Drops < FDrops.size()) FDrops.resize(moment.Drops);
    if (!FDrops.empty() && moment.DropTicks < FDrops.back().Ticks.size())
        FDrops.back().Ticks.resize(moment.DropTicks);
    FDropTick = moment.DropTick;
}

bool TMarkedFit::operator==(const TMarkedFit& o) const {
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    const TPeriodFit &a = Fit, &b = o.Fit;
    return same(From, o.From) && same(To, o.To) && same(Rho, o.Rho) && same(SinceRods, o.SinceRods) &&
           same(Wait, o.Wait) && a.Ok == b.Ok && a.Samples == b.Samples && same(a.Slope, b.Slope) &&
           same(a.SlopeUncertainty, b.SlopeUncertainty) && same(a.Period, b.Period) &&
           same(a.PeriodUncertainty, b.PeriodUncertainty) && same(a.Doubling, b.Doubling) &&
           same(a.DoublingUncertainty, b.DoublingUncertainty) && same(a.SlopeChange, b.SlopeChange) &&
           a.LogLinear == b.LogLinear && a.RodsStill == b.RodsStill;
}

void TLabBench::ClearRun() {
    FMeter.reset();
    FFit.reset();
    FRho.clear();
    FRecorded = 0;
    FReadings.clear();
    FDrops.clear();
    FDropTick = -1;
}
