#pragma once
// Works the desk as the operator does: each action is the click (or the
// spin box steps) that the operator would make, on the control itself, so a
// control that is disabled or hidden at that moment ignores it as it would
// ignore the mouse. Actions run at their times from a timer of the desk's own
// clock, so an action that falls due while a command waits (a source
// command, a SCRAM, the reset) runs inside that wait, as a click would.

#include "platform/OutputFile.h"
#include "script/DeskScript.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <vector>

class TForm1;
class TTimer;
class DeskClock;
class VirtualClock;

// Things to run at given times of desk time, in time order (the same
// time: in the order they were added). The next one is armed before one
// runs, so an item that waits lets the later items run inside its wait.
class TActionQueue {
public:
    explicit TActionQueue(DeskClock& clock);
    ~TActionQueue();
    TActionQueue(const TActionQueue&) = delete;
    TActionQueue& operator=(const TActionQueue&) = delete;

    // Runs run at timeMs (now if that has passed).
    void At(std::int64_t timeMs, std::function<void()> run);
    bool Empty() const { return FItems.empty(); }
    // Runs what is due now, at once rather than at the timer's next turn.
    void RunDue();
    // Nothing more runs.
    void Clear();

private:
    struct TItem {
        std::int64_t Time;
        std::uint64_t Order;
        std::function<void()> Run;
        bool operator>(const TItem& o) const { return Time != o.Time ? Time > o.Time : Order > o.Order; }
    };
    void Arm();

    DeskClock& FClock;
    std::unique_ptr<TTimer> FTimer;
    std::priority_queue<TItem, std::vector<TItem>, std::greater<TItem>> FItems;
    std::uint64_t FNextOrder = 0;
};

// How one action went.
enum class TActionOutcome {
    Done,         // the click reached its handler
    Ignored,      // the control was disabled or hidden: nothing happened
    Ended,        // the program ended (close yes or no, end)
    SaveFailed,   // close yes: the results file could not be written; the desk runs on
    StateNotSaved // save-state: the state file could not be written (StateError() says why)
};

// The operator at the desk: the clicks, the close request with its answer,
// the end, and the results file through the desk's own writer.
class TDeskDriver {
public:
    // resultsPath: where the results file goes when the run is saved. A
    // failure to write it is told through SaveError(), not in a box. clock
    // is the wall clock under the desk's own.
    TDeskDriver(TForm1& desk, VirtualClock& clock, std::string resultsPath);

    // Carries out one action now.
    TActionOutcome Do(const TScriptAction& action);

    // True once the program has ended; every wait then returns at once.
    bool Ended() const { return FEnded; }
    // True while a freeze of the script holds the desk still.
    bool Freezing() const { return FFreezeEnd != nullptr; }
    // Whether the run's results were written, and the reason when writing failed.
    bool Saved() const { return FSaved; }
    const std::string& SaveError() const { return FSaveError; }
    // With the results saved: why the lab file beside them was not (empty
    // when it was, or when the lab was not used).
    const std::string& LabError() const { return FLabError; }
    const std::string& ResultsPath() const { return FResultsPath; }
    // The last state file that could not be written, and why.
    const std::string& StateError() const { return FStateError; }
    // Where a relative save-state file goes: the script's folder (empty: the working folder).
    std::string ScriptFolder;
    // What a state file may not be written over (the run's inputs), and
    // whether it may replace an earlier file (--force).
    TOutputRule OutputRule;
    // The run writes no results file (an assessment alone): the end and a
    // close keep nothing, as a close without saving does.
    bool WritesNothing = false;
    TForm1& Desk() const { return FDesk; }

    // Writes the results file of the run as it stands, with the desk's writer;
    // false with SaveError() set when it could not be written.
    bool WriteResults();

    // Hears each click that reaches a live control, just before it is made.
    std::function<void(const TScriptAction&)> OnLiveClick;

private:
    TActionOutcome Click(class QAbstractButton* button);
    TActionOutcome Step(class TUpDown* upDown, int position);
    TActionOutcome Close(TCloseAnswer answer);
    void EndProgram();
    TActionOutcome Freeze(std::int64_t wallMs);

    TForm1& FDesk;
    // Runs the desk on when a script's freeze has lasted its time.
    std::unique_ptr<TTimer> FFreezeEnd;
    VirtualClock& FClock;
    const TScriptAction* FAction = nullptr;
    std::string FResultsPath;
    bool FEnded = false;
    bool FSaved = false;
    std::string FSaveError;
    std::string FLabError;
    std::string FStateError;
    // What the desk's writer told of its last failure.
    std::shared_ptr<std::string> FTold = std::make_shared<std::string>();
};

// The name of an action as the script writes it ("rod BV1 up", "source in").
std::string ActionName(const TScriptAction& action);

// Runs the script's timed actions on the desk at their times, from desk time
// now until the script's end or the end of the program; onAction hears how
// each action went, as it returns. At the script's end the desk has run to
// the time of its last action. clock is the wall clock under the desk's own.
// advance moves the wall clock on by the milliseconds given; none: the clock's
// own Advance (as fast as it runs), else e.g. paced against the real wall clock.
void RunScriptActions(VirtualClock& clock, TDeskDriver& driver, const TDeskScript& script,
                      const std::function<void(const TScriptAction&, TActionOutcome)>& onAction,
                      const std::function<void(std::int64_t)>& advance = {});
