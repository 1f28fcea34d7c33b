/*
 * Measures a run as the lab does. Record times become seconds that keep counting past midnight,
 * and lab readings are matched to records by their exact second. AnalyseRun splits the records
 * into runs with the rods and source still. In each run it fits at most one stable period, pushing
 * the window's start later until it covers the wait FitWait asks of the fitted reactivity. It
 * turns that period into an inhour reactivity beside the lab file's mean true reactivity. It then
 * marks the approach readings and fills in the approach, the calibration, the temperature
 * coefficient, the true worth curves and the drops.
 */
#include "lab/LabAnalysis.h"

#include "lab/FitWait.h"
#include "lab/Inhour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The four worths and the source position are compared exactly, so any change, even of the source
// alone, ends a run of still rods.
bool RodsStill(const THistoryRec& a, const THistoryRec& b) {
    return a.WorthBV1 == b.WorthBV1 && a.WorthBV2 == b.WorthBV2 && a.WorthMan == b.WorthMan &&
           a.WorthAuto == b.WorthAuto && a.SourcePos == b.SourcePos;
}

// The source fully out: with it in, the power holds a source term and does not
// rise or fall on one exponential.
bool SourceOut(const THistoryRec& rec) {
    // The source counts as fully out from position 100 on.
    return rec.SourcePos >= 100;
}

// The rod whose position changed most from one reading to another; -1 when none did.
int MovedRod(const TLabReading& from, const TLabReading& to) {
    int rod = -1, most = 0;
    // The strict comparison keeps the lowest index on a tie; if no position differs, the result is
    // -1.
    for (int k = 0; k < 4; ++k) {
        const int moved = std::abs(to.Positions[k] - from.Positions[k]);
        if (moved > most) {
            most = moved;
            rod = k;
        }
    }
    return rod;
}

// The records' times as seconds counted on from the first record's midnight
// (a run past midnight goes on counting).
std::vector<double> RecordTimes(const THistoryList& records) {
    std::vector<double> times(records.size());
    double dayOffset = 0;
    int previous = -1;
    for (std::size_t k = 0; k < records.size(); ++k) {
        int seconds = SecondsOfDay(records[k].TimeText);
        // An unreadable time reuses the previous record's seconds, or 0 for the first record, so
        // it neither jumps ahead nor starts a new day.
        if (seconds < 0) seconds = previous < 0 ? 0 : previous;
        // Any step back in the clock is taken as a midnight: 23:59:59 then 00:00:01 give 86399 and
        // 86401. The times therefore never decrease, which the binary searches over them rely on.
        if (previous >= 0 && seconds < previous) dayOffset += 86400;
        previous = seconds;
        times[k] = dayOffset + seconds;
    }
    return times;
}

// The index of the record of each reading's second (records.size() for a
// reading without one), the readings taken in time order.
std::vector<std::size_t> ReadingRecords(const std::vector<double>& times,
                                        const std::vector<TLabReading>& readings) {
    std::vector<std::size_t> at(readings.size(), times.size());
    if (times.empty()) return at;
    // Counting starts on the first record's day; a first reading earlier in the day than that
    // record is taken to be on the next day.
    double dayOffset = std::floor(times.front() / 86400) * 86400;
    int previous = -1;
    for (std::size_t r = 0; r < readings.size(); ++r) {
        const int seconds = SecondsOfDay(readings[r].Time);
        // A reading whose time is unreadable keeps the value times.size() and takes no part in the
        // day counting.
        if (seconds < 0) continue;
        if (previous < 0 && dayOffset + seconds < times.front()) dayOffset += 86400;
        if (previous >= 0 && seconds < previous) dayOffset += 86400;
        previous = seconds;
        const double t = dayOffset + seconds;
        const auto found = std::lower_bound(times.begin(), times.end(), t);
        // Only an exact second matches; when several records share that second, lower_bound gives
        // the first of them.
        if (found != times.end() && *found == t) at[r] = static_cast<std::size_t>(found - times.begin());
    }
    return at;
}

} // namespace

int SecondsOfDay(const std::string& time) {
    // Exactly eight characters with colons at positions 2 and 5 are accepted; "07:05:09" gives
    // 25200 + 300 + 9 = 25509.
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

void AnalyseReadings(const std::vector<TLabReading>& readings, TLabAnalysis& analysis,
                     const std::vector<bool>* approach) {
    // Only the fields this function fills are reset, so the analysis keeps its stretches, true
    // worth curves and other results.
    analysis.ApproachRod = -1;
    analysis.Approach.clear();
    analysis.ApproachByTwo.clear();
    analysis.ApproachByThree.clear();
    analysis.CalibratedRod = -1;
    analysis.WorthSteps.clear();
    analysis.Worth = {};
    if (readings.empty()) return;
    // The readings before the first one with a reactivity are the approach candidates; when
    // approach is given, a reading past its end is left out.
    std::size_t firstFit = 0;
    while (firstFit < readings.size() && !readings[firstFit].Rho) ++firstFit;
    std::vector<const TLabReading*> before;
    for (std::size_t r = 0; r < firstFit; ++r)
        if (approach == nullptr || (r < approach->size() && (*approach)[r])) before.push_back(&readings[r]);
    // The approach needs at least two readings and a rod that differs between the first and last
    // of them. 1/M is then taken against that rod's position and extrapolated through the last two
    // and the last three readings.
    if (before.size() >= 2) {
        analysis.ApproachRod = MovedRod(*before.front(), *before.back());
        if (analysis.ApproachRod >= 0) {
            for (const TLabReading* reading : before)
                analysis.Approach.push_back(
                    {static_cast<double>(reading->Positions[analysis.ApproachRod]), reading->Power});
            analysis.ApproachByTwo = ExtrapolationsAfterEachReading(analysis.Approach, 2);
            analysis.ApproachByThree = ExtrapolationsAfterEachReading(analysis.Approach, 3);
        }
    }
    // Starting at 1 pairs each reading with the one before it, which may be the last approach
    // reading. The first rod to move into a reading with a reactivity becomes the calibrated rod,
    // and steps of any other rod are skipped.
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

namespace {

// The calibrated rod's inserted worth at each reading's position by its worth
// curve; the true integral worth from the lowest of them, and the
// differential between neighbours.
void TrueWorth(const TLabFile& lab, TLabAnalysis& analysis) {
    // Called only when CalibratedRod is 0 or above, and that index is used to pick the curve from
    // lab.Rods.
    const int rod = analysis.CalibratedRod;
    const TLabRodCurve& curve = lab.Rods[static_cast<std::size_t>(rod)];
    std::vector<double> positions;
    positions.reserve(lab.Readings.size());
    for (const TLabReading& reading : lab.Readings) positions.push_back(reading.Positions[rod]);
    std::sort(positions.begin(), positions.end());
    // The positions come from all readings, sorted with duplicates removed, and the integral is
    // zero at the lowest. Example: inserted worths of 3.0 $ at 100 and 2.0 $ at 200 give an
    // integral of 0 and 1.0 $, and a differential of 0.01 $ per step at 150.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    if (positions.size() < 2) return;
    const double low = curve.InsertedWorth(positions.front());
    for (std::size_t j = 0; j < positions.size(); ++j) {
        const double worth = curve.InsertedWorth(positions[j]);
        analysis.TrueIntegral.push_back({positions[j], low - worth});
        if (j == 0) continue;
        const double travel = positions[j] - positions[j - 1];
        analysis.TrueDifferential.push_back({(positions[j] + positions[j - 1]) / 2,
                                             (curve.InsertedWorth(positions[j - 1]) - worth) / travel});
    }
}

// Running sums over the records, for the means over any window in constant time.
struct TRecordSums {
    // Each vector starts at 0, so the sum over records first..last is entry last + 1 minus entry
    // first.
    std::vector<double> Inlet{0.0}, Fuel{0.0}, Coolant{0.0}, Auto{0.0};
    explicit TRecordSums(const THistoryList& records) {
        for (const THistoryRec& rec : records) {
            Inlet.push_back(Inlet.back() + rec.TInlet);
            Fuel.push_back(Fuel.back() + rec.TFuel);
            Coolant.push_back(Coolant.back() + rec.TCool);
            Auto.push_back(Auto.back() + rec.WorthAuto);
        }
    }
};

} // namespace

TTemperatureCoefficient TemperatureCoefficient(const TResultsFile& results,
                                               const std::vector<TLabReading>& readings) {
    TTemperatureCoefficient c;
    const std::vector<double> times = RecordTimes(results.Records);
    const std::vector<std::size_t> at = ReadingRecords(times, readings);
    const TRecordSums sums(results.Records);
    struct TMeans {
        bool Ok = false;
        double Inlet = 0, Fuel = 0, Coolant = 0, Auto = 0;
    };
    // The means over the records of the reading's window: the seconds up to
    // and including the reading's.
    const auto means = [&](std::size_t r) {
        TMeans m;
        const std::size_t last = at[r];
        // A reading with no matching record gives means that are not Ok.
        if (last >= times.size()) return m;
        // The window spans AverageSeconds, at least 1, ending at the reading's record: 10 seconds
        // ending at 1000 s start at 991. The search stops before last, so first never passes last
        // and the count is at least 1.
        const double start = times[last] - std::max(1, readings[r].AverageSeconds) + 1;
        const std::size_t first = static_cast<std::size_t>(
            std::lower_bound(times.begin(), times.begin() + last, start) - times.begin());
        const double count = static_cast<double>(last - first + 1);
        m.Ok = true;
        m.Inlet = (sums.Inlet[last + 1] - sums.Inlet[first]) / count;
        m.Fuel = (sums.Fuel[last + 1] - sums.Fuel[first]) / count;
        m.Coolant = (sums.Coolant[last + 1] - sums.Coolant[first]) / count;
        m.Auto = (sums.Auto[last + 1] - sums.Auto[first]) / count;
        return m;
    };
    for (std::size_t a = 0; a + 1 < readings.size(); ++a) {
        const std::size_t b = a + 1;
        const TLabReading& ra = readings[a];
        const TLabReading& rb = readings[b];
        // Under automatic control: only the regulating rod moved, the power held.
        if (ra.Positions[0] != rb.Positions[0] || ra.Positions[1] != rb.Positions[1] ||
            ra.Positions[2] != rb.Positions[2] || ra.Positions[3] == rb.Positions[3])
            continue;
        // The power must be positive at the first reading and within 5 % of it at the second.
        if (!(ra.Power > 0) || !(std::abs(rb.Power / ra.Power - 1.0) <= 0.05)) continue;
        const TMeans before = means(a);
        const TMeans after = means(b);
        if (!before.Ok || !after.Ok || std::abs(after.Inlet - before.Inlet) < 1.0) continue;
        // Only the first pair that qualifies is kept. Example: an automatic-rod worth of 2.40 $ at
        // 30 degC and 2.10 $ at 35 degC gives -0.3 / 5 = -0.06 $ per degC.
        c.Ok = true;
        c.Before = a;
        c.After = b;
        c.InletBefore = before.Inlet;
        c.InletAfter = after.Inlet;
        c.FuelBefore = before.Fuel;
        c.FuelAfter = after.Fuel;
        c.CoolantBefore = before.Coolant;
        c.CoolantAfter = after.Coolant;
        c.AutoBefore = before.Auto;
        c.AutoAfter = after.Auto;
        // Less inserted worth makes up for the feedback's loss.
        c.Coefficient = (after.Auto - before.Auto) / (after.Inlet - before.Inlet);
        return c;
    }
    return c;
}

TLabAnalysis AnalyseRun(const TResultsFile& results, const TLabFile* lab, const TStretchRules& rules) {
    TLabAnalysis analysis;
    analysis.HasLabFile = lab != nullptr;
    // Without a lab file, data set 1 and a generation time of 7.5e-05 are used.
    analysis.Data = DelayedDataOf(lab ? lab->DataSet : 1, lab ? lab->Generation : 7.5e-05);

    const THistoryList& records = results.Records;
    const std::size_t count = records.size();
    const std::vector<double> times = RecordTimes(records);

    // The lab file's true reactivity and power by the second of the day.
    std::vector<double> trueRho, labPower;
    if (lab && !lab->Rho.empty()) {
        // The tables have 86400 slots keyed by second of day and hold NaN where the lab file has
        // nothing; a later line for the same second overwrites an earlier one.
        trueRho.assign(86400, std::nan(""));
        labPower.assign(86400, std::nan(""));
        for (const TLabRho& rho : lab->Rho) {
            const int s = SecondsOfDay(rho.Time);
            if (s < 0) continue;
            trueRho[static_cast<std::size_t>(s)] = rho.Rho;
            if (rho.Power) labPower[static_cast<std::size_t>(s)] = *rho.Power;
        }
    }
    // The power each record's second: the lab file's, to the last bit, where
    // it has one; the results file's three digits otherwise.
    std::vector<double> powers(count);
    // exact marks the records that carry the lab file's power; a stretch's LabPower needs every
    // record in its window marked.
    std::vector<bool> exact(count, false);
    for (std::size_t k = 0; k < count; ++k) {
        powers[k] = records[k].Power;
        if (labPower.empty()) continue;
        const int s = SecondsOfDay(records[k].TimeText);
        if (s >= 0 && std::isfinite(labPower[static_cast<std::size_t>(s)])) {
            powers[k] = labPower[static_cast<std::size_t>(s)];
            exact[k] = true;
        }
    }

    // Runs of records with the rods still.
    std::size_t k = 0;
    // Each pass handles one run of still rods, records k..end, and finds at most one stretch in
    // it; k then moves past the run.
    while (k < count) {
        std::size_t end = k;
        while (end + 1 < count && RodsStill(records[end], records[end + 1])) ++end;
        // Records k..end: rods still. The power's stretch ends before the feedback.
        if (!SourceOut(records[k])) {
            k = end + 1;
            continue;
        }
        // last stops before the first later record at or above FeedbackPower; the run's first
        // record stays in even if it is already above.
        std::size_t last = k;
        while (last < end && powers[last + 1] < rules.FeedbackPower) ++last;
        // From the first wait on, each fit's reactivity says how long the
        // wait must be; a longer one refits, until the wait suffices.
        double wait = rules.FirstWait;
        // There are at most eight rounds, and each needs the run to span the current wait plus
        // MinimumWindow.
        for (int round = 0; round < 8 && times[last] - times[k] >= wait + rules.MinimumWindow; ++round) {
            // first is the first record at or after the point where the wait has passed since the
            // run's first record.
            const std::size_t first = static_cast<std::size_t>(
                std::lower_bound(times.begin() + static_cast<std::ptrdiff_t>(k),
                                 times.begin() + static_cast<std::ptrdiff_t>(last) + 1, times[k] + wait) -
                times.begin());
            if (first > last || times[last] - times[first] < rules.MinimumWindow) break;
            const std::size_t n = last - first + 1;
            const TPeriodFit fit = FitStablePeriod(std::span(times).subspan(first, n),
                                                   std::span(powers).subspan(first, n), true);
            // A failed fit, or a period longer than LongestPeriod in either sign, ends the search
            // in this run.
            if (!fit.Ok || !std::isfinite(fit.Period) || std::abs(fit.Period) > rules.LongestPeriod) break;
            const double rho = InhourRhoOfPeriod(analysis.Data, fit.Period);
            const double needed = FitWait(analysis.Data, rho);
            // When the fitted reactivity needs a longer wait, the window starts later and the fit
            // is redone. A needed wait no longer than the current one accepts the window.
            if (needed > wait) {
                wait = needed;
                continue;
            }
            // The accepted fit must also be stable and cover FitMinimumWindow of its period, or
            // the run gives no stretch.
            if (!fit.Stable() || times[last] - times[first] < FitMinimumWindow(fit.Period)) break;
            TStableStretch stretch;
            stretch.First = first;
            stretch.Last = last;
            stretch.Start = records[first].TimeText;
            stretch.End = records[last].TimeText;
            // Wait is the actual delay to the window's first record, which can exceed the wait
            // that was asked for.
            stretch.Wait = times[first] - times[k];
            stretch.LabPower =
                std::all_of(exact.begin() + static_cast<std::ptrdiff_t>(first),
                            exact.begin() + static_cast<std::ptrdiff_t>(last) + 1, [](bool e) { return e; });
            stretch.Fit = fit;
            stretch.RhoInhour = rho;
            if (!trueRho.empty()) {
                double sum = 0;
                int seen = 0;
                // Only the window's seconds that have a true reactivity are averaged; with none,
                // RhoTrue stays empty.
                for (std::size_t r = first; r <= last; ++r) {
                    const int s = SecondsOfDay(records[r].TimeText);
                    if (s >= 0 && std::isfinite(trueRho[static_cast<std::size_t>(s)])) {
                        sum += trueRho[static_cast<std::size_t>(s)];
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

    if (lab && !lab->Readings.empty()) {
        // A reading belongs to an approach to critical when it was taken
        // with the source in and, as far as the lab file knows, subcritical.
        const std::vector<std::size_t> at = ReadingRecords(times, lab->Readings);
        // A reading the results file has no record of is not refused.
        std::vector<bool> approach(lab->Readings.size(), true);
        // A reading counts toward the approach when its record shows the source in and the lab
        // file's reactivity at that second is negative or unknown.
        for (std::size_t r = 0; r < lab->Readings.size(); ++r) {
            if (at[r] >= count) continue;
            const THistoryRec& rec = records[at[r]];
            const int s = SecondsOfDay(rec.TimeText);
            const bool subcritical = trueRho.empty() || s < 0 ||
                                     !std::isfinite(trueRho[static_cast<std::size_t>(s)]) ||
                                     trueRho[static_cast<std::size_t>(s)] < 0;
            approach[r] = rec.SourcePos < 100 && subcritical;
        }
        AnalyseReadings(lab->Readings, analysis, &approach);
        analysis.Temperature = TemperatureCoefficient(results, lab->Readings);
        if (analysis.CalibratedRod >= 0) TrueWorth(*lab, analysis);
    }
    if (lab)
        for (const TLabDrop& drop : lab->Drops)
            analysis.Drops.push_back(MeasureDrop(drop, *lab, analysis.Data, &results));
    return analysis;
}
