#pragma once
// The soak: the real desk, in virtual time, worked for hours by a random
// operator whose every decision comes from a seed, so a run that breaks can
// be run again exactly. After every desk tick it checks that no read-out,
// meter or history value is not finite, that the history holds one record
// per second of desk time, that no wait outlives its limit in desk time, that a
// tripped desk never drives its source in, and that memory stays bounded.
// The operator also changes the rate of desk time, freezes the desk for a
// while of the wall clock and takes the run back to a kept moment. At the
// end it closes the desk with Yes and checks the results file.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

class TForm1;

struct TSoakOptions {
    double Hours = 1.0;
    std::uint64_t Seed = 0;
    // Where the results file goes; empty: a temporary file, removed after the check.
    std::string ResultsPath;
    bool Progress = false; // show the desk time reached, for a terminal
    // How often in a hundred of the operator's decisions one changes desk
    // time: a rate, a freeze or a backtrack.
    int DeskTimePercent = 3;
    // Random malfunctions too: a teacher springs one, or clears one that
    // holds, every one to ten minutes of desk time.
    bool Faults = false;
    // For tests: runs after every desk tick, before the checks.
    std::function<void(TForm1&)> AfterTick;
};

// What a soak saw; the counts are what the random operator reached.
struct TSoakReport {
    bool Passed = false;
    std::string Broken;            // the first broken invariant, empty when none
    std::int64_t BrokenAtMs = 0;   // desk time of it
    bool SaveFailed = false;       // the results file could not be written
    std::int64_t StartOfDayMs = 0; // the time of day at the start
    std::string Language;
    std::int64_t Ticks = 0;
    std::int64_t Records = 0;
    std::int64_t MessageLines = 0;
    std::int64_t Actions = 0;
    std::int64_t Ignored = 0;   // actions that met a disabled or hidden control
    std::int64_t Trips[4] = {}; // SCRAMs by reason: hand, period, coolant, overload
    std::int64_t Resets = 0;
    // Waits superseded, by what superseded them.
    std::int64_t InByOut = 0;        // a source-in wait by the source-out button
    std::int64_t OutByIn = 0;        // a source-out wait by the source-in button
    std::int64_t InByScram = 0;      // a source-in wait by a SCRAM
    std::int64_t ScramByResetIn = 0; // a SCRAM's wait by a reset and the source-in button
    std::int64_t CloseInWait = 0;    // close requests while a wait ran
    // Desk time: changes of rate, freezes, and backtracks with the desk
    // time they took back.
    std::int64_t RateChanges = 0;
    std::int64_t Freezes = 0;
    std::int64_t Backtracks = 0;
    std::int64_t TakenBackMs = 0;
    std::int64_t WaitsTimedOut = 0;
    std::int64_t LongestWaitMs = 0;
    std::int64_t PeakMemoryKb = 0;
    std::int64_t MemoryBoundKb = 0;
    std::int64_t ResultsLines = 0;
    std::int64_t FaultsSprung = 0;
    std::int64_t FaultsCleared = 0;
};

// Runs a soak on the model as InitReData left it (the caller loads the
// reactor data file first). Prints what it checked to out, the progress and
// a broken invariant to err.
TSoakReport Soak(const TSoakOptions& options, std::ostream& out, std::ostream& err);

// The soak as desk-run runs it: 0 when every invariant held, 4 on the first
// broken one (named with the seed and the desk time), 3 when the results
// file could not be written.
int RunSoak(const TSoakOptions& options, std::ostream& out, std::ostream& err);
