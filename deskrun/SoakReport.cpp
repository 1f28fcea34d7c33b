// The soak's report: what it checked, what the random operator reached, and
// the broken invariant with its desk time.
#include "deskrun/SoakReport.h"

#include "deskrun/SoakParts.h"
#include "platform/Clock.h"
#include "platform/NumberFormat.h"

#include <cstdio>
#include <ostream>

// Hours are not wrapped at 24. For example, 3,723,456 ms gives "1:02:03.456", and "1:02:03" when
// milliseconds is false.
std::string DeskTime(std::int64_t ms, bool milliseconds) {
    const std::int64_t s = ms / 1000;
    char text[40];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    std::string out = text;
    if (milliseconds) {
        std::snprintf(text, sizeof text, ".%03lld", static_cast<long long>(ms % 1000));
        out += text;
    }
    return out;
}

// The summary always goes to out, and the broken invariant goes to err only when the run did not
// pass.
void PrintSoakReport(const TSoakOptions& options, const TSoakReport& r, std::ostream& out,
                     std::ostream& err) {
    out << "desk-run: soak of " << FormatReal(options.Hours) << " h of desk time, seed " << options.Seed
        << ", " << r.Language << ", starting " << TimeOfDayText(r.StartOfDayMs) << ": "
        << (r.Passed ? "passed" : "FAILED") << '\n'
        << "  checked after each of " << r.Ticks
        << " desk ticks: every read-out, meter and history value finite; one history record per second of "
           "the "
           "time of day; no wait past its limit; no tripped desk driving its source in; memory within its "
           "bound\n"
        << "  history records " << r.Records << ", message lines " << r.MessageLines << '\n'
        << "  actions " << r.Actions << " (" << r.Ignored << " met a disabled or hidden control)\n"
        << "  SCRAMs: hand " << r.Trips[0] << ", period " << r.Trips[1] << ", coolant " << r.Trips[2]
        << ", overload " << r.Trips[3] << "; resets " << r.Resets << '\n'
        << "  waits superseded: source in by source out " << r.InByOut << ", source out by source in "
        << r.OutByIn << ", source in by a SCRAM " << r.InByScram << ", a SCRAM's by a reset and source in "
        << r.ScramByResetIn << "; close requests during a wait " << r.CloseInWait << '\n'
        << "  desk time: rate changes " << r.RateChanges << ", freezes " << r.Freezes << ", backtracks "
        << r.Backtracks << " taking back " << DeskTime(r.TakenBackMs, false) << '\n'
        << "  longest wait " << DeskTime(r.LongestWaitMs) << ", waits that ran out their limit "
        << r.WaitsTimedOut << '\n'
        << "  peak memory " << r.PeakMemoryKb / 1024 << " MB (bound " << r.MemoryBoundKb / 1024 << " MB)\n";
    // The malfunction counts appear only when the run was asked for faults.
    if (options.Faults)
        out << "  malfunctions: " << r.FaultsSprung << " sprung, " << r.FaultsCleared << " cleared\n";
    // The results line appears only when CheckResultsFile recorded a line count, so a run that
    // broke before or during the file check leaves it out.
    if (r.ResultsLines > 0) out << "  results file: " << r.ResultsLines << " lines, as the run holds\n";
    // The time of day of the break is the start of day plus its desk time.
    if (!r.Passed)
        err << "desk-run: soak seed " << options.Seed << ": broken at desk time " << DeskTime(r.BrokenAtMs)
            << " (" << TimeOfDayText(r.StartOfDayMs + r.BrokenAtMs) << "): " << r.Broken << '\n';
}
