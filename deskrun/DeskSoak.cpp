/*
 * Runs one soak: a seeded random operator and fault injector work a freshly started desk on a
 * virtual clock for a set number of desk hours, with checks after each desk tick, then close with
 * Yes and check the results file. TWaitWatcher records the desk clock's waits against a stack of
 * owners that Do and the tick hook push, so counters can tell which running wait a click or a trip
 * supersedes. Break keeps the first failure and makes every wait return, so the run winds down.
 * RunSoak turns the report into an exit code.
 */
#include "deskrun/DeskSoak.h"

#include "desk/Main.h"
#include "deskrun/DeskDriver.h"
#include "deskrun/DeskSession.h"
#include "deskrun/SoakChecks.h"
#include "deskrun/SoakOperator.h"
#include "deskrun/SoakParts.h"
#include "deskrun/SoakReport.h"
#include "model/Futas.h"
#include "model/ReData.h"
#include "platform/DeskClock.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"
#include "platform/VirtualClock.h"
#include "results/ResultsFile.h"
#include "texts/LangText.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <unistd.h>

// The harness: the desk on a watched virtual clock, the random operator's
// actions on the desk's own timers, the checks after every tick, the close
// with Yes at the end and the check of its results file.

namespace {

// The desk's waits, written down while they run, so the checks can see
// which waits run, since when in desk time, and who started them.
class TWaitWatcher {
public:
    explicit TWaitWatcher(DeskClock& clock)
        : FClock(clock) {
        clock.OnWaitStart = [this](const std::function<bool()>& condition, std::int64_t limitMilliseconds) {
            // The owner is whoever is innermost on Owners when the wait starts; with nothing
            // pushed, the wait belongs to Other.
            const TWaitOwner owner = Owners.empty() ? TWaitOwner::Other : Owners.back();
            if (OnWaitStart) OnWaitStart(owner);
            // The record keeps the address of the caller's condition, which lives only while that
            // wait runs; the record is popped when the wait ends.
            Active.push_back({FClock.Now(), limitMilliseconds, owner, &condition});
        };
        clock.OnWaitEnd = [this](TWaitResult result) {
            // Waits nest, and an inner wait ends before the wait around it, so the wait that ends
            // is always the last one recorded.
            const TWaitRecord wait = Active.back();
            Active.pop_back();
            if (OnWaitEnd) OnWaitEnd(wait, result);
        };
    }
    // Unhooks the callbacks so the desk's clock cannot call into a destroyed watcher; Run destroys
    // the watcher before the desk.
    ~TWaitWatcher() {
        FClock.OnWaitStart = nullptr;
        FClock.OnWaitEnd = nullptr;
    }
    TWaitWatcher(const TWaitWatcher&) = delete;
    TWaitWatcher& operator=(const TWaitWatcher&) = delete;

    // Who is running now, innermost last.
    std::vector<TWaitOwner> Owners;
    // Waits running now, outermost first.
    std::vector<TWaitRecord> Active;
    std::function<void(TWaitOwner)> OnWaitStart;
    std::function<void(const TWaitRecord&, TWaitResult)> OnWaitEnd;

private:
    DeskClock& FClock;
};

TWaitOwner OwnerOf(TActionKind kind) {
    switch (kind) {
    case TActionKind::SourceIn:
        return TWaitOwner::SourceIn;
    case TActionKind::SourceOut:
        return TWaitOwner::SourceOut;
    case TActionKind::Scram:
        return TWaitOwner::Scram;
    case TActionKind::Reset:
        return TWaitOwner::Reset;
    default:
        return TWaitOwner::Other;
    }
}

class TSoak {
public:
    // The end is set in desk ms: 1.5 hours gives 5,400,000.
    TSoak(const TSoakOptions& options, std::ostream& err)
        : FOptions(options)
        , FErr(err)
        , FRandom(options.Seed)
        , FEndMs(static_cast<std::int64_t>(std::llround(options.Hours * 3600.0 * 1000.0))) {}

    TSoakReport Run() {
        // The start: a language of the folder, an identifier, a time of day;
        // now and then just before midnight, so the history crosses it.
        const std::vector<std::string> languages = LanguageChoices();
        if (languages.empty()) {
            FReport.Broken = "no language file in " + FindLocations(ExeDir).LanguageFolder;
            return FReport;
        }
        FReport.Language = languages[static_cast<std::size_t>(FRandom.Between(0, languages.size() - 1))];
        // On this chance the run starts in the last minute before midnight; for example, 30 gives
        // (86,340 + 30) × 1000 = 86,370,000 ms. Otherwise the start is any whole second of the
        // day.
        FStartOfDayMs = FRandom.Chance(25) ? (23 * 3600 + 59 * 60 + FRandom.Between(0, 59)) * 1000LL
                                           : FRandom.Between(0, 86399) * 1000;
        FReport.StartOfDayMs = FStartOfDayMs;
        const std::string typed = "soak-seed-" + std::to_string(FOptions.Seed);

        std::string resultsPath = FOptions.ResultsPath;
        const bool temporary = resultsPath.empty();
        // The temporary name carries the process id and the seed, so soaks running side by side
        // write different files; the file is removed at the end.
        if (temporary)
            resultsPath =
                (std::filesystem::temp_directory_path() / ("desk-run-soak-" + std::to_string(::getpid()) +
                                                           "-" + std::to_string(FOptions.Seed) + ".txt"))
                    .string();

        VirtualClock clock(FStartOfDayMs);
        FClock = &clock;
        std::unique_ptr<TForm1> desk = StartDesk(clock, {FReport.Language, typed});
        FDesk = desk.get();
        // Gone before the desk: it unhooks itself from the desk's clock.
        auto watched = std::make_unique<TWaitWatcher>(desk->DeskTime());
        FWatched = watched.get();
        TDeskDriver driver(*desk, clock, resultsPath);
        FDriver = &driver;
        TSoakChecks checks(*desk, FStartOfDayMs, FReport, [this](const std::string& what) { Break(what); });
        FChecks = &checks;
        driver.OnLiveClick = [this](const TScriptAction& a) { Superseding(a); };
        watched->OnWaitStart = [this](TWaitOwner owner) {
            // A trip's SCRAM sends the source out before it waits: a
            // source-in wait that ran when the tick began has been superseded.
            if (owner == TWaitOwner::Tick && FLiveInAtTick.back() && !HasLiveWait(TWaitOwner::SourceIn))
                ++FReport.InByScram;
        };
        // Timed-out waits are counted, and each wait's length in desk time feeds the longest wait.
        // A wait that outlasts its own limit breaks the run.
        watched->OnWaitEnd = [this](const TWaitRecord& wait, TWaitResult result) {
            if (result == TWaitResult::TimedOut) ++FReport.WaitsTimedOut;
            const std::int64_t lasted = FDesk->DeskTime().Now() - wait.StartMs;
            FReport.LongestWaitMs = std::max(FReport.LongestWaitMs, lasted);
            if (lasted > wait.LimitMs)
                Break("a wait lasted " + DeskTime(lasted) + ", past its limit of " + DeskTime(wait.LimitMs));
        };
        // The checks follow every desk tick, nested ones included.
        desk->Timer1->SetOnTimer([this] {
            // Tick is pushed so that waits started inside the tick are owned by it. FLiveInAtTick
            // records whether a source-in wait was live as the tick began, which OnWaitStart
            // reads. Both are stacks because ticks can nest.
            FWatched->Owners.push_back(TWaitOwner::Tick);
            FLiveInAtTick.push_back(HasLiveWait(TWaitOwner::SourceIn));
            FDesk->Timer1Timer();
            FLiveInAtTick.pop_back();
            FWatched->Owners.pop_back();
            if (FOptions.AfterTick) FOptions.AfterTick(*FDesk);
            FChecks->AfterTick(FDesk->DeskTime().Now(), FWatched->Active);
        });
        // The memory base is taken after the setup above, so only growth during the run is
        // measured against it.
        checks.NoteMemoryBase();

        TActionQueue queue(desk->DeskTime());
        TSoakOperator student(*desk, desk->DeskTime(), queue, FRandom, FEndMs,
                              [this](const TScriptAction& a) { Do(a); });
        student.SetDeskTimePercent(FOptions.DeskTimePercent);
        student.NewGoal();
        // The operator plans at desk time 0. The teacher springs or clears a fault, then schedules
        // itself again 60 to 600 desk seconds later, as long as that is before the end; its first
        // turn comes 10 to 120 s in.
        queue.At(0, [&student] { student.Plan(); });
        std::function<void()> teacher = [&] {
            Malfunction();
            const std::int64_t next = clock.Now() + FRandom.Between(60'000, 600'000);
            if (next < FEndMs) queue.At(next, teacher);
        };
        if (FOptions.Faults) queue.At(FRandom.Between(10'000, 120'000), teacher);
        // Runs the plan due at time 0 now, before the wall clock first advances.
        queue.RunDue();

        const auto wallStart = std::chrono::steady_clock::now();
        auto lastShown = wallStart;
        std::int64_t lastMinute = 0;
        // The wall clock runs until desk time reaches the end; a frozen desk
        // runs on when its freeze ends.
        const DeskClock& deskTime = desk->DeskTime();
        while (FReport.Broken.empty() && deskTime.Now() < FEndMs) {
            const std::int64_t ahead = std::min<std::int64_t>(1000, FEndMs - deskTime.Now());
            // Advances wall ms enough for up to a desk second. At rate 4 with 1000 ms still ahead,
            // (1000 + 3) / 4 gives 250; with 1 ms ahead it gives 1. A frozen desk gets a full wall
            // second so that its freeze timer can end.
            clock.Advance(deskTime.Frozen()
                              ? 1000
                              : std::max<std::int64_t>(1, (ahead + deskTime.Rate() - 1) / deskTime.Rate()));
            if (deskTime.Frozen() && !driver.Freezing())
                Break("the desk stays frozen with no freeze running");
            // Shown at most once a wall second, and only when the desk minute has changed.
            if (FOptions.Progress && deskTime.Now() / 60'000 != lastMinute) {
                lastMinute = deskTime.Now() / 60'000;
                const auto now = std::chrono::steady_clock::now();
                if (now - lastShown >= std::chrono::seconds(1)) {
                    lastShown = now;
                    FErr << "\rdesk-run: soak seed " << FOptions.Seed << ": "
                         << DeskTime(deskTime.Now() / 1000 * 1000, false) << " of " << DeskTime(FEndMs, false)
                         << " desk time (" << deskTime.Now() * 100 / std::max<std::int64_t>(FEndMs, 1)
                         << "%), " << FReport.Actions << " actions, SCRAMs "
                         << FReport.Trips[0] + FReport.Trips[1] + FReport.Trips[2] + FReport.Trips[3] << "   "
                         << std::flush;
                }
            }
        }
        if (FOptions.Progress) FErr << '\n';
        // After the last tick, the close with Yes.
        if (FReport.Broken.empty()) Finish();
        if (FReport.Broken.empty() && !driver.Ended()) Break("the desk did not close with Yes at the end");
        // Read while the desk still exists.
        FReport.MessageLines = FDesk->Memo1->document()->blockCount();
        FReport.Records = static_cast<std::int64_t>(HistoryList.size());
        FReport.PeakMemoryKb = PeakMemoryKb();
        // Any later Break falls back to the virtual clock's time, since the desk pointer is null
        // from here on.
        FDesk = nullptr;
        FWatched = nullptr;
        watched.reset();
        desk.reset();
        // Checked only after the desk has been destroyed, and only when nothing broke before.
        if (FReport.Broken.empty()) checks.CheckResultsFile(resultsPath);
        if (temporary) std::filesystem::remove(resultsPath);
        FReport.Passed = FReport.Broken.empty();
        return FReport;
    }

private:
    void Break(const std::string& what) {
        // Only the first failure is kept, along with its time.
        if (!FReport.Broken.empty()) return;
        FReport.Broken = what;
        FReport.BrokenAtMs = FDesk != nullptr ? FDesk->DeskTime().Now() : FClock->Now();
        // Every wait returns at once and the run stops.
        FClock->SetQuitting(true);
    }

    bool HasLiveWait(TWaitOwner owner) const {
        for (const TWaitRecord& w : FWatched->Active)
            if (w.Owner == owner && w.Live()) return true;
        return false;
    }
    bool HasLiveScramWait() const { return HasLiveWait(TWaitOwner::Tick) || HasLiveWait(TWaitOwner::Scram); }

    // A click that reaches its handler: which running wait it supersedes.
    void Superseding(const TScriptAction& a) {
        switch (a.Kind) {
        case TActionKind::SourceOut:
            // A source-out click while the source is short of 100 and a source-in wait is live
            // cuts that wait short.
            if (FDesk->SourcePos < 100 && HasLiveWait(TWaitOwner::SourceIn)) ++FReport.InByOut;
            break;
        case TActionKind::SourceIn:
            // A source-in click while the source is not at 0 and the desk is not tripped can
            // supersede a live source-out wait and a live SCRAM wait, whether that wait was
            // started by a tick or by the SCRAM button.
            if (FDesk->SourcePos > 0 && !FDesk->Tripped()) {
                if (HasLiveWait(TWaitOwner::SourceOut)) ++FReport.OutByIn;
                if (HasLiveScramWait()) ++FReport.ScramByResetIn;
            }
            break;
        case TActionKind::Scram:
            if (FDesk->SourcePos < 100 && HasLiveWait(TWaitOwner::SourceIn)) ++FReport.InByScram;
            break;
        case TActionKind::Close:
            // A close is counted when it arrives while any wait is running.
            if (!FWatched->Active.empty()) ++FReport.CloseInWait;
            break;
        default:
            break;
        }
    }

    void Do(TScriptAction a) {
        ++FReport.Actions;
        // The owner is pushed so that any wait the action's handler starts is recorded against
        // this action.
        FWatched->Owners.push_back(OwnerOf(a.Kind));
        const std::int64_t before = FDesk->DeskTime().Now();
        const TActionOutcome outcome = FDriver->Do(a);
        FWatched->Owners.pop_back();
        if (outcome == TActionOutcome::Ignored) ++FReport.Ignored;
        if (outcome == TActionOutcome::Done) {
            if (a.Kind == TActionKind::Rate) ++FReport.RateChanges;
            if (a.Kind == TActionKind::Freeze) ++FReport.Freezes;
            if (a.Kind == TActionKind::Backtrack) {
                ++FReport.Backtracks;
                // The time taken back is the desk time before minus the desk time after; going
                // from 50,000 back to 20,000 adds 30,000.
                FReport.TakenBackMs += before - FDesk->DeskTime().Now();
            }
        }
    }

    // The results are announced to the checks before the close with Yes, which is given the end
    // time.
    void Finish() {
        TScriptAction close = TSoakOperator::Make(TActionKind::Close);
        close.Answer = TCloseAnswer::Yes;
        close.TimeMs = FEndMs;
        FChecks->ExpectResults();
        Do(close);
        // A failed save also makes RunSoak return 3 rather than 4.
        FReport.SaveFailed = !FDriver->Saved();
        if (FReport.SaveFailed)
            Break("the results file " + FDriver->ResultsPath() +
                  " could not be written: " + FDriver->SaveError());
    }

    const TSoakOptions& FOptions;
    std::ostream& FErr;
    // A random fault sprung, or one that holds cleared.
    void Malfunction() {
        TFaultAction action;
        // Any fault kind from the first up to FlowLoss, on rod 0 to 3, with a meter that is stuck
        // or reads zero on an even chance.
        action.Fault.Kind =
            static_cast<TFaultKind>(FRandom.Between(0, static_cast<int>(TFaultKind::FlowLoss)));
        action.Fault.Rod = static_cast<int>(FRandom.Between(0, 3));
        action.Fault.Meter = FRandom.Chance(50) ? TMeterFailure::Stuck : TMeterFailure::Zero;
        if (action.Fault.Kind == TFaultKind::InletDrift)
            action.Fault.Value = static_cast<double>(FRandom.Between(-20, 20) * 10 + 5) / 100.0;
        if (action.Fault.Kind == TFaultKind::ReactivityStep)
            action.Fault.Value = (FDesk->FaultParts.Reactivity > 0 ? -1.0 : 1.0) *
                                 static_cast<double>(FRandom.Between(5, 50)) / 100.0;
        // A clear is tried only for a kind that clears, while that fault holds, and on the given
        // chance; otherwise the fault is sprung.
        action.Clear =
            FaultClears(action.Fault.Kind) && FDesk->FaultHolds(action.Fault) && FRandom.Chance(80);
        // Counted only when the desk accepts the action.
        if (FDesk->ApplyFault(action)) ++(action.Clear ? FReport.FaultsCleared : FReport.FaultsSprung);
    }

    TRandom FRandom;
    const std::int64_t FEndMs;
    std::int64_t FStartOfDayMs = 0;
    VirtualClock* FClock = nullptr;
    TWaitWatcher* FWatched = nullptr;
    TForm1* FDesk = nullptr;
    TDeskDriver* FDriver = nullptr;
    TSoakChecks* FChecks = nullptr;
    TSoakReport FReport;
    // For each tick being run, innermost last: whether a source-in wait was live as that tick
    // began.
    std::vector<bool> FLiveInAtTick;
};

} // namespace

TSoakReport Soak(const TSoakOptions& options, std::ostream& out, std::ostream& err) {
    const TSoakReport report = TSoak(options, err).Run();
    PrintSoakReport(options, report, out, err);
    return report;
}

int RunSoak(const TSoakOptions& options, std::ostream& out, std::ostream& err) {
    const auto start = std::chrono::steady_clock::now();
    const TSoakReport report = Soak(options, out, err);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The wall time is rounded to tenths: 12.34 s shows as 12.3.
    out << "  wall time " << FormatReal(std::round(wall * 10) / 10) << " s\n";
    if (report.Passed) return 0;
    // 0 when the run passed, 3 when the results file could not be written, and 4 for any other
    // failure.
    return report.SaveFailed ? 3 : 4;
}
