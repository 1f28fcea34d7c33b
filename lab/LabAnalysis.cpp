#include "lab/LabAnalysis.h"

#include "lab/Inhour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool RodsStill(const THistoryRec& a, const THistoryRec& b) {
    return a.WorthBV1 == b.WorthBV1 && a.WorthBV2 == b.WorthBV2 && a.WorthMan == b.WorthMan &&
           a.WorthAuto == b.WorthAuto;
}

// The rod whose position changed most from one reading to another; -1 when none did.
int MovedRod(const TLabReading& from, const TLabReading& to) {
    int rod = -1, most = 0;
    for (int k = 0; k < 4; ++k) {
        const int moved = std::abs(to.Positions[k] - from.Positions[k]);
        if (moved > most) {
            most = moved;
            rod = k;
        }
    }
    return rod;
}

} // namespace

int SecondsOfDay(const std::string& time) {
    if (time.size() != 8 || time[2] != ':' || time[5] != ':') return -1;
    int parts[3] = {};
    for (int p = 0; p < 3; ++p) {
        const char a = time[p * 3], b = time[p * 3 + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
        parts[p] = (a - '0') * 10 + (b - '0');
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return -1;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

void AnalyseReadings(const std::vector<TLabReading>& readings, TLabAnalysis& analysis) {
    analysis.ApproachRod = -1;
    analysis.Approach.clear();
    analysis.ApproachByTwo.clear();
    analysis.ApproachByThree.clear();
    analysis.CalibratedRod = -1;
    analysis.WorthSteps.clear();
    analysis.Worth = {};
    if (readings.empty()) return;
    std::size_t firstFit = 0;
    while (firstFit < readings.size() && !readings[firstFit].Rho) ++firstFit;
    if (firstFit >= 2) {
        analysis.ApproachRod = MovedRod(readings.front(), readings[firstFit - 1]);
        if (analysis.ApproachRod >= 0) {
            for (std::size_t r = 0; r < firstFit; ++r)
                analysis.Approach.push_back(
                    {static_cast<double>(readings[r].Positions[analysis.ApproachRod]), readings[r].Power});
            analysis.ApproachByTwo = ExtrapolationsAfterEachReading(analysis.Approach, 2);
            analysis.ApproachByThree = ExtrapolationsAfterEachReading(analysis.Approach, 3);
        }
    }
    for (std::size_t r = std::max<std::size_t>(firstFit, 1); r < readings.size(); ++r) {
        if (!readings[r].Rho) continue;
        const int rod = MovedRod(readings[r - 1], readings[r]);
        if (rod < 0) continue;
        if (analysis.CalibratedRod < 0) analysis.CalibratedRod = rod;
        if (rod != analysis.CalibratedRod) continue;
        analysis.WorthSteps.push_back({static_cast<double>(readings[r - 1].Positions[rod]),
                                       static_cast<double>(readings[r].Positions[rod]), *readings[r].Rho});
    }
    analysis.Worth = WorthCurves(analysis.WorthSteps);
}

TLabAnalysis AnalyseRun(const TResultsFile& results, const TLabFile* lab, const TStretchRules& rules) {
    TLabAnalysis analysis;
    analysis.HasLabFile = lab != nullptr;
    analysis.Data = DelayedDataOf(lab ? lab->DataSet : 1, lab ? lab->Generation : 7.5e-05);

    // The records' times, counted on past midnight.
    const THistoryList& records = results.Records;
    const std::size_t count = records.size();
    std::vector<double> times(count), powers(count);
    double dayOffset = 0;
    int previous = -1;
    for (std::size_t k = 0; k < count; ++k) {
        int seconds = SecondsOfDay(records[k].TimeText);
        if (seconds < 0) seconds = previous < 0 ? 0 : previous;
        if (previous >= 0 && seconds < previous) dayOffset += 86400;
        previous = seconds;
        times[k] = dayOffset + seconds;
        powers[k] = records[k].Power;
    }

    // The lab file's true reactivity by the second of the day.
    std::vector<double> trueRho;
    if (lab && !lab->Rho.empty()) {
        trueRho.assign(86400, std::nan(""));
        for (const TLabRho& rho : lab->Rho) {
            const int s = SecondsOfDay(rho.Time);
            if (s >= 0) trueRho[s] = rho.Rho;
        }
    }

    // Runs of records with the rods still.
    std::size_t k = 0;
    while (k < count) {
        std::size_t end = k;
        while (end + 1 < count && RodsStill(records[end], records[end + 1])) ++end;
        // Records k..end: rods still. The power's stretch ends before the feedback.
        std::size_t last = k;
        while (last < end && powers[last + 1] < rules.FeedbackPower) ++last;
        for (double wait : {rules.ShortWait, rules.LongWait}) {
            std::size_t first = k;
            while (first <= last && times[first] - times[k] < wait) ++first;
            if (first > last || times[last] - times[first] < rules.MinimumWindow) continue;
            const std::size_t n = last - first + 1;
            const TPeriodFit fit = FitStablePeriod(std::span(times).subspan(first, n),
                                                   std::span(powers).subspan(first, n), true);
            if (!fit.Stable() || std::abs(fit.Period) > rules.LongestPeriod) continue;
            const double rho = InhourRhoOfPeriod(analysis.Data, fit.Period);
            if (wait < rules.LongWait && rho < rules.ShortWaitRho) continue;
            TStableStretch stretch;
            stretch.First = first;
            stretch.Last = last;
            stretch.Start = records[first].TimeText;
            stretch.End = records[last].TimeText;
            stretch.Fit = fit;
            stretch.RhoInhour = rho;
            if (!trueRho.empty()) {
                double sum = 0;
                int seen = 0;
                for (std::size_t r = first; r <= last; ++r) {
                    const int s = SecondsOfDay(records[r].TimeText);
                    if (s >= 0 && std::isfinite(trueRho[s])) {
                        sum += trueRho[s];
                        ++seen;
                    }
                }
                if (seen > 0) stretch.RhoTrue = sum / seen;
            }
            analysis.Stretches.push_back(stretch);
            break;
        }
        k = end + 1;
    }

    if (lab && !lab->Readings.empty()) AnalyseReadings(lab->Readings, analysis);
    return analysis;
}
