#pragma once
// The soak's invariants: after every desk tick, that no read-out, meter or
// history value is not finite, that the history holds one record per second
// of the time of day, that no wait outlives its limit, that a tripped desk
// never drives its source in, and that memory stays bounded; at the end,
// that the results file holds what the desk held at its close.

#include "deskrun/DeskSoak.h"
#include "deskrun/SoakParts.h"
#include "results/ResultsFile.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TForm1;

// The peak memory of the process so far, kB.
std::int64_t PeakMemoryKb();

class TSoakChecks {
public:
    // breakRun names the first broken invariant and stops the run; the
    // counts of trips and resets go to report.
    TSoakChecks(const TForm1& desk, std::int64_t startOfDayMs, TSoakReport& report,
                std::function<void(const std::string&)> breakRun)
        : FDesk(&desk)
        , FStartOfDayMs(startOfDayMs)
        , FReport(report)
        , FBreak(std::move(breakRun)) {}

    // The memory the bound starts from: what the process holds before the run.
    void NoteMemoryBase() { FMemoryBaseKb = PeakMemoryKb(); }
    // The checks after a desk tick at desk time now, with the waits that run.
    void AfterTick(std::int64_t now, const std::vector<TWaitRecord>& activeWaits);
    // Notes what the results file must hold: what the desk holds at its close.
    void ExpectResults();
    void CheckResultsFile(const std::string& path);

private:
    void Break(const std::string& what) { FBreak(what); }
    QString ReasonText(int reason);

    const TForm1* FDesk;
    const std::int64_t FStartOfDayMs;
    TSoakReport& FReport;
    std::function<void(const std::string&)> FBreak;
    std::size_t FCheckedRecords = 0;
    int FSeenLines = 0;
    std::int64_t FMemoryBaseKb = 0;
    std::int64_t FExpectedRecords = 0, FExpectedMessages = 0;
    TResultsHeadings FHeadings;
    QString FReasonTexts[4];
};
