/*
 * Runs the desk under a seeded random operator for a set span of virtual desk time and checks it
 * after every model tick. TSoak starts the desk on a TWatchedClock, which records each running
 * wait and who started it, and schedules the operator's actions on a TActionQueue. It also
 * replaces the desk timer's handler so that each tick, nested ones included, is followed by Check.
 * The first broken rule is kept in the report and makes every wait return, so the run stops.
 * Otherwise the run ends with a close answered Yes, and the written results file is counted and
 * parsed against what the desk held. Soak prints the report and RunSoak turns it into an exit
 * status.
 */
#include "tools/DeskSoak.h"

#include "controls/CntRod.h"
#include "controls/UMuszr.h"
#include "desk/Main.h"
#include "dialogs/ResultsFile.h"
#include "model/Futas.h"
#include "model/LangText.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"
#include "tests/support/VirtualClock.h"
#include "tools/DeskDriver.h"
#include "tools/DeskSession.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A small generator of our own (splitmix64): the same numbers from a seed on
// every machine and standard library.
class TRandom {
public:
    // The seed is the generator's whole state: the same seed replays the same operator.
    explicit TRandom(std::uint64_t seed)
        : FState(seed) {}
    // Steps the state by a fixed constant and scrambles it with shifts and multiplies. The
    // sequence depends only on the seed and the number of draws, so one extra draw anywhere shifts
    // every later choice of the run.
    std::uint64_t Next() {
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // lo..hi, both included.
    std::int64_t Between(std::int64_t lo, std::int64_t hi) {
        // Needs hi >= lo. Between(200, 10'000) takes Next() modulo 9,801 and adds 200.
        return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // Chance(25) is true for 25 of the 100 values that Between(1, 100) can give.
    bool Chance(int percent) { return Between(1, 100) <= percent; }

private:
    std::uint64_t FState;
};

// Who started a wait: the desk tick (a trip's SCRAM) or an operator action.
enum class TWaitOwner { Tick, SourceIn, SourceOut, Scram, Reset, Other };

// One running wait, as the watched clock saw it begin: its start in desk time, its limit and the
// owner on top of Owners then.
struct TWaitRecord {
    std::int64_t StartMs;
    std::int64_t LimitMs;
    TWaitOwner Owner;
    const std::function<bool()>* Condition; // valid while the wait runs
    // Calls the wait's condition again: true while the wait would go on. It is only sound while
    // the record is still in Active.
    bool Live() const { return (*Condition)(); }
};

// The soak's clock for the desk: the virtual clock, with every wait written
// down while it runs, so the checks can see which waits run, since when, and
// who started them.
class TWatchedClock : public TClock {
public:
    explicit TWatchedClock(VirtualClock& inner)
        : FInner(inner) {}

    // Everything but waiting goes straight to the virtual clock.
    std::string TimeOfDay() const override { return FInner.TimeOfDay(); }
    std::unique_ptr<TTimer> CreateTimer() override { return FInner.CreateTimer(); }
    // A wait begun with no owner pushed, outside Do and the tick handler, is Other. OnWaitStart
    // runs before the record is pushed, so its checks see only the waits already running.
    TWaitResult WaitWhile(const std::function<bool()>& condition, std::int64_t limitMilliseconds) override {
        const TWaitOwner owner = Owners.empty() ? TWaitOwner::Other : Owners.back();
        if (OnWaitStart) OnWaitStart(owner);
        Active.push_back({FInner.Now(), limitMilliseconds, owner, &condition});
        const TWaitResult result = FInner.WaitWhile(condition, limitMilliseconds);
        // By now every nested wait has returned and been popped, so the back of Active is this
        // wait's own record. It is copied so that OnWaitEnd still has it after removal.
        const TWaitRecord wait = Active.back();
        Active.pop_back();
        if (OnWaitEnd) OnWaitEnd(wait, result);
        return result;
    }

    // Who is running now, innermost last.
    std::vector<TWaitOwner> Owners;
    // The running waits, outermost first. A tick that runs inside an action's wait starts its
    // waits on top.
    std::vector<TWaitRecord> Active;
    std::function<void(TWaitOwner)> OnWaitStart;
    std::function<void(const TWaitRecord&, TWaitResult)> OnWaitEnd;

private:
    VirtualClock& FInner;
};

// Only the four source and SCRAM kinds are told apart. Superseding and HasLiveWait need nothing
// finer.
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

// On Linux ru_maxrss is in kilobytes. It is the peak so far and never falls, so a bound checked
// against it holds for the whole run.
std::int64_t PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer holds freed memory back (its quarantine) and adds
// shadow memory: the bound is not what a sanitized run measures.
constexpr std::int64_t MemorySlackKb = 1024 * 1024;
#else
// 64 MB of headroom above the memory measured once the desk is up.
constexpr std::int64_t MemorySlackKb = 64 * 1024;
#endif
// What a record and a message line may take at most, with room to spare.
constexpr std::int64_t RecordKb = 1;
constexpr std::int64_t MessageLineKb = 2;

// Desk time as h:mm:ss, with the milliseconds unless not wanted.
std::string DeskTime(std::int64_t ms, bool milliseconds = true) {
    // 3,723,045 ms gives "1:02:03.045". Hours are not wrapped at 24.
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

class TSoak {
public:
    // The end in desk milliseconds, rounded: 0.5 h gives 1,800,000.
    TSoak(const TSoakOptions& options, std::ostream& err)
        : FOptions(options)
        , FErr(err)
        , FRandom(options.Seed)
        , FEndMs(static_cast<std::int64_t>(std::llround(options.Hours * 3600.0 * 1000.0))) {}

    TSoakReport Run() {
        // The start: a language of the folder, an identifier, a time of day;
        // now and then just before midnight, so the history crosses it.
        const std::vector<std::string> languages = LanguageChoices();
        // Between needs a non-empty list, so the run stops here with no language.
        if (languages.empty()) {
            FReport.Broken = "no language file in " + FindLocations(ExeDir).LanguageFolder;
            return FReport;
        }
        FReport.Language = languages[static_cast<std::size_t>(FRandom.Between(0, languages.size() - 1))];
        // A quarter of runs start at 23:59:00 to 23:59:59 (86,340,000 to 86,399,000 ms). The rest
        // start at any whole second of the day.
        FStartOfDayMs = FRandom.Chance(25) ? (23 * 3600 + 59 * 60 + FRandom.Between(0, 59)) * 1000LL
                                           : FRandom.Between(0, 86399) * 1000;
        FReport.StartOfDayMs = FStartOfDayMs;
        // Typed from the seed, so a seed always gives the same identifier.
        const std::string typed = "soak-seed-" + std::to_string(FOptions.Seed);

        std::string resultsPath = FOptions.ResultsPath;
        const bool temporary = resultsPath.empty();
        // Without a results path, a temporary file whose name carries the process id and seed, so
        // soaks run side by side do not share one.
        if (temporary)
            resultsPath =
                (std::filesystem::temp_directory_path() / ("desk-run-soak-" + std::to_string(::getpid()) +
                                                           "-" + std::to_string(FOptions.Seed) + ".txt"))
                    .string();

        VirtualClock clock(FStartOfDayMs);
        FClock = &clock;
        TWatchedClock watched(clock);
        FWatched = &watched;
        // The desk waits on the watched clock; the driver and the queue use the plain one.
        std::unique_ptr<TForm1> desk = StartDesk(watched, {FReport.Language, typed});
        FDesk = desk.get();
        TDeskDriver driver(*desk, clock, resultsPath);
        FDriver = &driver;
        // The driver reports each click that reaches its handler, before it acts, so Superseding
        // sees the waits that click will cut short.
        driver.OnLiveClick = [this](const TScriptAction& a) { Superseding(a); };
        watched.OnWaitStart = [this](TWaitOwner owner) {
            // A trip's SCRAM sends the source out before it waits: a
            // source-in wait that ran when the tick began has been superseded.
            if (owner == TWaitOwner::Tick && FLiveInAtTick.back() && !HasLiveWait(TWaitOwner::SourceIn))
                ++FReport.InByScram;
        };
        // A wait that outran its limit in desk time breaks the run. Every wait adds to the
        // longest-wait figure.
        watched.OnWaitEnd = [this](const TWaitRecord& wait, TWaitResult result) {
            if (result == TWaitResult::TimedOut) ++FReport.WaitsTimedOut;
            const std::int64_t lasted = FClock->Now() - wait.StartMs;
            FReport.LongestWaitMs = std::max(FReport.LongestWaitMs, lasted);
            if (lasted > wait.LimitMs)
                Break("a wait lasted " + DeskTime(lasted) + ", past its limit of " + DeskTime(wait.LimitMs));
        };
        // The checks follow every desk tick, nested ones included.
        desk->Timer1->SetOnTimer([this] {
            // The owner and the source-in flag are pushed around the real tick, so waits the tick
            // starts are owned by it and OnWaitStart can compare with the tick's start. Both are
            // popped before the checks.
            FWatched->Owners.push_back(TWaitOwner::Tick);
            FLiveInAtTick.push_back(HasLiveWait(TWaitOwner::SourceIn));
            FDesk->Timer1Timer();
            FLiveInAtTick.pop_back();
            FWatched->Owners.pop_back();
            if (FOptions.AfterTick) FOptions.AfterTick(*FDesk);
            Check();
        });
        // The memory baseline is taken after the desk is built, so the bound covers growth from
        // the run alone.
        FMemoryBaseKb = PeakMemoryKb();

        TActionQueue queue(clock);
        FQueue = &queue;
        NewGoal();
        // The first plan is made at desk time 0 and run at once. Each Plan schedules the next.
        queue.At(0, [this] { Plan(); });
        queue.RunDue();

        const auto wallStart = std::chrono::steady_clock::now();
        auto lastShown = wallStart;
        std::int64_t lastMinute = 0;
        while (FReport.Broken.empty() && clock.Now() < FEndMs) {
            // One-second steps, the last one shorter: an end of 2,500 ms gives steps of 1,000,
            // 1,000 and 500.
            clock.Advance(std::min<std::int64_t>(1000, FEndMs - clock.Now()));
            // The progress line is redrawn in place with \r, at most once per wall second and only
            // when the desk minute has changed.
            if (FOptions.Progress && clock.Now() / 60'000 != lastMinute) {
                lastMinute = clock.Now() / 60'000;
                const auto now = std::chrono::steady_clock::now();
                if (now - lastShown >= std::chrono::seconds(1)) {
                    lastShown = now;
                    FErr << "\rdesk-run: soak seed " << FOptions.Seed << ": "
                         << DeskTime(clock.Now() / 1000 * 1000, false) << " of " << DeskTime(FEndMs, false)
                         << " desk time (" << clock.Now() * 100 / std::max<std::int64_t>(FEndMs, 1) << "%), "
                         << FReport.Actions << " actions, SCRAMs "
                         << FReport.Trips[0] + FReport.Trips[1] + FReport.Trips[2] + FReport.Trips[3] << "   "
                         << std::flush;
                }
            }
        }
        if (FOptions.Progress) FErr << '\n';
        // After the last tick, the close with Yes.
        if (FReport.Broken.empty()) Finish();
        // Ended stays false when the close with Yes did not end the desk, and that breaks the run.
        if (FReport.Broken.empty() && !driver.Ended()) Break("the desk did not close with Yes at the end");
        // Read before the desk is destroyed, since the message count lives in its window.
        FReport.MessageLines = FDesk->Memo1->document()->blockCount();
        FReport.Records = static_cast<std::int64_t>(HistoryList.size());
        FReport.PeakMemoryKb = PeakMemoryKb();
        // Nulled before the desk goes, so nothing left in the queue or checks can reach it.
        FQueue = nullptr;
        FDesk = nullptr;
        desk.reset();
        // The file is checked only when nothing broke, after the desk is gone so its close has
        // finished writing. A temporary file is removed either way.
        if (FReport.Broken.empty()) CheckResultsFile(resultsPath);
        if (temporary) std::filesystem::remove(resultsPath);
        FReport.Passed = FReport.Broken.empty();
        return FReport;
    }

private:
    // Only the first break is kept, with its desk time. Later ones, from the same check or from
    // waits returning early, change nothing.
    void Break(const std::string& what) {
        if (!FReport.Broken.empty()) return;
        FReport.Broken = what;
        FReport.BrokenAtMs = FClock->Now();
        // Every wait returns at once and the run stops.
        FClock->SetQuitting(true);
    }

    // Scans every running wait, so a wait of that owner that is nested or outer counts.
    bool HasLiveWait(TWaitOwner owner) const {
        for (const TWaitRecord& w : FWatched->Active)
            if (w.Owner == owner && w.Live()) return true;
        return false;
    }
    // A SCRAM's wait is the tick's (a trip) or the SCRAM button's.
    bool HasLiveScramWait() const { return HasLiveWait(TWaitOwner::Tick) || HasLiveWait(TWaitOwner::Scram); }

    // A click that reaches its handler: which running wait it supersedes.
    void Superseding(const TScriptAction& a) {
        // Only counts for the report. A source-out click counts only with SourcePos below 100 and
        // a source-in wait still live. A source-in click counts only with SourcePos above 0 and
        // the desk not tripped.
        switch (a.Kind) {
        case TActionKind::SourceOut:
            if (FDesk->SourcePos < 100 && HasLiveWait(TWaitOwner::SourceIn)) ++FReport.InByOut;
            break;
        case TActionKind::SourceIn:
            if (FDesk->SourcePos > 0 && !FDesk->Tripped()) {
                if (HasLiveWait(TWaitOwner::SourceOut)) ++FReport.OutByIn;
                if (HasLiveScramWait()) ++FReport.ScramByResetIn;
            }
            break;
        case TActionKind::Scram:
            if (FDesk->SourcePos < 100 && HasLiveWait(TWaitOwner::SourceIn)) ++FReport.InByScram;
            break;
        case TActionKind::Close:
            if (!FWatched->Active.empty()) ++FReport.CloseInWait;
            break;
        default:
            break;
        }
    }

    // ---- The random operator ----

    void Do(TScriptAction a) {
        // The action's owner is on top of Owners while the driver acts, so any wait it starts is
        // recorded as its own.
        ++FReport.Actions;
        FWatched->Owners.push_back(OwnerOf(a.Kind));
        const TActionOutcome outcome = FDriver->Do(a);
        FWatched->Owners.pop_back();
        if (outcome == TActionOutcome::Ignored) ++FReport.Ignored;
    }

    void At(std::int64_t timeMs, TScriptAction a) {
        // Nothing is queued at or past the end, so the final close with Yes is the run's last
        // action. The action is copied into the queued call.
        if (timeMs >= FEndMs) return;
        a.TimeMs = timeMs;
        FQueue->At(timeMs, [this, a] { Do(a); });
    }
    static TScriptAction Make(TActionKind kind) {
        TScriptAction a;
        a.Kind = kind;
        return a;
    }
    static TScriptAction RodClick(TRodName rod, bool up) {
        TScriptAction a = Make(TActionKind::Rod);
        a.Rod = rod;
        a.Up = up;
        return a;
    }

    // Decides what the operator does next, from what the desk shows now:
    // mostly what a student on the way to a chosen power would do, often
    // something at random, now and then a short sequence that supersedes a
    // wait.
    void Plan() {
        const std::int64_t now = FClock->Now();
        // When tripped, 70% of plans send a reset 0.2 to 10 s on. Otherwise pick gives 82%
        // purposeful, 14% random and 4% a scenario.
        const int pick = static_cast<int>(FRandom.Between(1, 100));
        if (FDesk->Tripped() && FRandom.Chance(70))
            At(now + FRandom.Between(200, 10'000), Make(TActionKind::Reset));
        else if (pick <= 82)
            Purposeful(now);
        else if (pick <= 96)
            AtRandom(now);
        else
            Scenario(now);
        // Mostly busy, sometimes a long quiet spell in which the reactor settles.
        const std::int64_t next =
            FRandom.Chance(4) ? FRandom.Between(30'000, 300'000) : FRandom.Between(200, 15'000);
        // In 4% of plans the next one comes 30 to 300 s later, else 0.2 to 15 s later. No plan is
        // made past the end.
        if (now + next < FEndMs) FQueue->At(now + next, [this] { Plan(); });
    }

    // A power to reach, from 10 mW to 900 kW.
    void NewGoal() {
        // Between(1, 9) times ten to the power Between(-2, 5): for example, 3 and -1 give 0.3.
        FGoalPower = static_cast<double>(FRandom.Between(1, 9)) * std::pow(10.0, FRandom.Between(-2, 5));
    }

    void Purposeful(std::int64_t now) {
        TForm1& d = *FDesk;
        // The state value the goal is compared with, read as the desk holds it now.
        const double p = LastState[1];
        const auto held = [&](TRodName rod, bool up, std::int64_t count) {
            // Holding a rod button: count clicks RodRepeatMs apart, so 20 clicks run from now to
            // now + 19 × RodRepeatMs.
            for (std::int64_t k = 0; k < count; ++k) At(now + k * RodRepeatMs, RodClick(rod, up));
        };
        // The steps go in order, and only the first that applies is taken. The source goes in
        // while the value is at or below 0.001, then BV1 and BV2 until each reports status 2, then
        // the range meter if it is not on auto and its mantissa is above 8.
        if (d.SourcePos > 0 && p <= 0.001) {
            At(now, Make(TActionKind::SourceIn));
        } else if (d.BV1->Status() != 2) {
            At(now, RodClick(TRodName::BV1, true));
        } else if (d.BV2->Status() != 2) {
            At(now, RodClick(TRodName::BV2, true));
        } else if (!d.Muszer2->Auto() && d.Muszer2->Mant() > 8.0) {
            At(now, Make(FRandom.Chance(50) ? TActionKind::RangeAuto : TActionKind::RangeUp));
        } else if (p < FGoalPower) {
            // Up once the period has settled (a hasty student now and then
            // does not wait), in long pulls far from critical and short
            // ones near it; the regulating rod once the manual one is out.
            if (Period > 40.0 || FRandom.Chance(5)) {
                // The manual rod counts as out from position 600, after which the regulating rod
                // is pulled. That happens only while it is not in Auto.
                const bool manOut = d.ManRod->Position() >= 600;
                const int position = manOut ? d.AutoRod->Position() : d.ManRod->Position();
                // Below position 400 a pull is 20 to 100 clicks; from 400 on, 5 to 20.
                const std::int64_t count = position < 400 ? FRandom.Between(20, 100) : FRandom.Between(5, 20);
                if (!manOut || !d.AutoRod->Auto()) held(manOut ? TRodName::Auto : TRodName::Man, true, count);
            }
        } else if (!d.AutoRod->Auto()) {
            // At or above the goal with the regulating rod not in Auto, 70% of plans turn Auto on;
            // the rest drive the manual rod 5 to 40 clicks down.
            if (FRandom.Chance(70))
                At(now, Make(TActionKind::Auto));
            else
                held(TRodName::Man, false, FRandom.Between(5, 40));
        } else {
            // With Auto on and the goal reached, one of five: a set-point 0 to 100, an inlet 200
            // to 600, the pump, or (two chances in five) a new goal, half the time with Auto
            // pressed.
            switch (FRandom.Between(0, 4)) {
            case 0: {
                TScriptAction a = Make(TActionKind::SetPoint);
                a.Position = static_cast<int>(FRandom.Between(0, 100));
                At(now, a);
                break;
            }
            case 1: {
                TScriptAction a = Make(TActionKind::Inlet);
                a.Position = static_cast<int>(FRandom.Between(200, 600));
                At(now, a);
                break;
            }
            case 2:
                At(now, Make(TActionKind::Pump));
                break;
            default:
                NewGoal();
                if (FRandom.Chance(50)) At(now, Make(TActionKind::Auto));
                break;
            }
        }
    }

    void AtRandom(std::int64_t now) {
        const int pick = static_cast<int>(FRandom.Between(1, 100));
        // Bands of pick: 30% rods, 12% source, 6% pump, 10% range, 8% Auto, 6% set-point, 8%
        // inlet, 1% SCRAM, 8% a cancelled close, 11% hot running.
        if (pick <= 30) {
            constexpr TRodName rods[] = {TRodName::BV1, TRodName::BV2, TRodName::Man, TRodName::Auto};
            const TRodName rod = rods[FRandom.Between(0, 3)];
            const bool up = FRandom.Chance(60);
            const std::int64_t count =
                rod == TRodName::BV1 || rod == TRodName::BV2 ? 1 : FRandom.Between(1, 150);
            for (std::int64_t k = 0; k < count; ++k) At(now + k * RodRepeatMs, RodClick(rod, up));
        } else if (pick <= 42) {
            At(now, Make(FRandom.Chance(75) ? TActionKind::SourceIn : TActionKind::SourceOut));
        } else if (pick <= 48) {
            At(now, Make(TActionKind::Pump));
        } else if (pick <= 58) {
            // RangeAuto is listed twice, so it comes up in half of these picks.
            constexpr TActionKind range[] = {TActionKind::RangeAuto, TActionKind::RangeAuto,
                                             TActionKind::RangeDown, TActionKind::RangeUp};
            At(now, Make(range[FRandom.Between(0, 3)]));
        } else if (pick <= 66) {
            At(now, Make(TActionKind::Auto));
        } else if (pick <= 72) {
            TScriptAction a = Make(TActionKind::SetPoint);
            a.Position = static_cast<int>(FRandom.Between(0, 100));
            At(now, a);
        } else if (pick <= 80) {
            TScriptAction a = Make(TActionKind::Inlet);
            a.Position = static_cast<int>(FRandom.Between(200, 600));
            At(now, a);
        } else if (pick <= 81) {
            At(now, Make(TActionKind::Scram));
        } else if (pick <= 89) {
            TScriptAction a = Make(TActionKind::Close);
            a.Answer = TCloseAnswer::Cancel;
            At(now, a);
        } else {
            // Hot running: the pump off and the inlet at its top, so the
            // coolant can pass its trip at a high power.
            if (PumpOn) At(now, Make(TActionKind::Pump));
            // The inlet goes to its top 100 ms after the pump click. The pump is clicked only when
            // on, since a click toggles it, and the goal is raised to 9e4.
            TScriptAction a = Make(TActionKind::Inlet);
            a.Position = 600;
            At(now + 100, a);
            FGoalPower = 9e4;
        }
    }

    // Short sequences whose second step falls inside the wait of the first.
    void Scenario(std::int64_t now) {
        // Each call draws anew, 0 to 2.9 s after now, so the second step can fall inside the first
        // step's wait.
        const auto soon = [&] { return now + FRandom.Between(0, 2'900); };
        switch (FRandom.Between(0, 5)) {
        case 0: // source in, then out before it is in
            At(now, Make(TActionKind::SourceIn));
            At(soon(), Make(TActionKind::SourceOut));
            break;
        case 1: // source out, then in before it is out
            At(now, Make(TActionKind::SourceOut));
            At(soon(), Make(TActionKind::SourceIn));
            break;
        case 2: // source in, then a SCRAM
            At(now, Make(TActionKind::SourceIn));
            At(soon(), Make(TActionKind::Scram));
            break;
        case 3: { // a SCRAM with the source in, a reset and the source in again while it waits
            At(now, Make(TActionKind::Scram));
            // The reset comes 0.15 to 1.2 s after the SCRAM, and the source in 0.1 to 1.2 s after
            // the reset.
            const std::int64_t reset = now + FRandom.Between(150, 1'200);
            At(reset, Make(TActionKind::Reset));
            At(reset + FRandom.Between(100, 1'200), Make(TActionKind::SourceIn));
            break;
        }
        case 4: { // the close request while a command waits
            // The source button that starts a wait from where the source is now.
            At(now, Make(FDesk->SourcePos > 0 ? TActionKind::SourceIn : TActionKind::SourceOut));
            TScriptAction close = Make(TActionKind::Close);
            close.Answer = TCloseAnswer::Cancel;
            At(soon(), close);
            break;
        }
        default: // the same source button twice
            At(now, Make(TActionKind::SourceIn));
            At(soon(), Make(TActionKind::SourceIn));
            break;
        }
    }

    void Finish() {
        TScriptAction close = Make(TActionKind::Close);
        close.Answer = TCloseAnswer::Yes;
        close.TimeMs = FEndMs;
        // What the file must hold is what the desk holds at its close.
        FExpectedRecords = static_cast<std::int64_t>(HistoryList.size());
        std::vector<std::string> lines;
        for (const QString& line : FDesk->MessageLines()) lines.push_back(line.toStdString());
        // Counts the message lines from FirstCopiedMessage on, the part the results file is
        // expected to hold.
        FExpectedMessages = static_cast<std::int64_t>(lines.size() - FirstCopiedMessage(lines));
        // Taken now because the results file is parsed after the desk, and its language texts, are
        // gone.
        FHeadings = ResultsHeadingsFromLanguage();
        Do(close);
        // A failed save is flagged apart from other breaks so RunSoak can return 3 for it.
        FReport.SaveFailed = !FDriver->Saved();
        if (FReport.SaveFailed)
            Break("the results file " + FDriver->ResultsPath() +
                  " could not be written: " + FDriver->SaveError());
    }

    // ---- The checks after every tick ----

    void Check() {
        // Nothing more is counted or checked once the run is broken, and the tick count stops
        // there.
        if (!FReport.Broken.empty()) return;
        ++FReport.Ticks;
        const TForm1& d = *FDesk;
        // The checks go on after a failed value; Break keeps only the first failure.
        const auto finite = [this](double v, const char* what) {
            if (!std::isfinite(v)) Break(std::string(what) + " is not finite");
        };
        const auto readOut = [this](const QLineEdit* edit, const char* what) {
            const std::string text = edit->text().toStdString();
            const std::optional<double> v = TextToReal(text);
            if (!v) Break(std::string(what) + " reads \"" + text + "\", not a finite number");
        };
        readOut(d.Edit3, "the set-point read-out");
        readOut(d.Edit4, "the fuel temperature read-out");
        readOut(d.Edit5, "the cladding temperature read-out");
        readOut(d.Edit6, "the coolant temperature read-out");
        readOut(d.Edit7, "the inlet temperature read-out");
        for (const TCntrlRod* rod : {d.BV1, d.BV2, d.ManRod, d.AutoRod}) {
            readOut(rod->Edit1, "a rod's position read-out");
            finite(rod->Ertekesseg(), "a rod's worth");
        }
        const QString rho = d.Label10->text();
        // The label must be "rho=" followed by text that reads as a number.
        if (!rho.startsWith(QStringLiteral("rho=")) || !TextToReal(rho.mid(4).toStdString()))
            Break("the reactivity label reads \"" + rho.toStdString() + "\"");
        for (const TMuszer* meter : {d.Muszer1, d.Muszer2}) {
            finite(meter->Value(), "a meter's value");
            finite(meter->Mant(), "a meter's mantissa");
        }
        // The ten state values, from index 1 to 10.
        for (int k = 1; k <= 10; ++k) finite(LastState[k], "the reactor state");
        finite(RhoTotal, "the total reactivity");
        finite(Period, "the period");
        finite(SetPoint, "the set-point");

        // One record per second of the time of day, each stamped with it.
        const std::int64_t now = FClock->Now();
        // FCheckedRecords carries over from tick to tick, so each record is checked once. Record k
        // must bear the time of day k seconds after the start. A wrong stamp ends this tick's
        // checks.
        for (; FCheckedRecords < HistoryList.size(); ++FCheckedRecords) {
            const THistoryRec& r = HistoryList[FCheckedRecords];
            const std::string want =
                TimeOfDayText(FStartOfDayMs + static_cast<std::int64_t>(FCheckedRecords) * 1000);
            if (r.TimeText != want) {
                Break("history record " + std::to_string(FCheckedRecords + 1) + " is stamped " + r.TimeText +
                      ", not " + want);
                return;
            }
            for (double v : {r.SourcePos, r.WorthBV1, r.WorthBV2, r.WorthMan, r.WorthAuto, r.Pump, r.Power,
                             r.Period, r.TFuel, r.TClad, r.TCool, r.TInlet})
                finite(v, "a history value");
        }
        // One record at desk time 0 and one per whole second after: at 2,500 ms three records.
        const std::size_t wantRecords = static_cast<std::size_t>(now / 1000 + 1);
        if (HistoryList.size() != wantRecords)
            Break("the history holds " + std::to_string(HistoryList.size()) + " records after " +
                  std::to_string(now / 1000) + " whole seconds, not " + std::to_string(wantRecords));

        // Catches a wait still running past its limit, which OnWaitEnd sees only when the wait
        // returns.
        for (const TWaitRecord& w : FWatched->Active)
            if (now - w.StartMs > w.LimitMs)
                Break("a wait has run " + DeskTime(now - w.StartMs) + ", past its limit of " +
                      DeskTime(w.LimitMs));

        // Tripped, with the source-in flag set, Timer2 enabled and SourcePos above 0, breaks the
        // run.
        if (d.Tripped() && d.SourceIn && d.Timer2->Enabled() && d.SourcePos > 0)
            Break("the desk is tripped and drives its source in");

        // The new message lines: SCRAM reasons and resets.
        const QTextDocument* doc = d.Memo1->document();
        const int lines = doc->blockCount();
        for (; FSeenLines < lines; ++FSeenLines) {
            // The first 11 characters of each line are dropped before it is compared with the
            // reason and reset texts. FSeenLines keeps each line to one count.
            const QString text = doc->findBlockByNumber(FSeenLines).text().mid(11);
            for (int reason = 0; reason < 4; ++reason)
                if (text == ReasonText(reason)) ++FReport.Trips[reason];
            if (text == QString::fromStdString(LangText(117))) ++FReport.Resets;
        }

        // The bound grows with the run: a baseline of 50,000 KB with 3,600 records and 100 lines
        // gives 50,000 + 65,536 + 3,600 + 200 = 119,336 KB.
        const std::int64_t bound = FMemoryBaseKb + MemorySlackKb +
                                   RecordKb * static_cast<std::int64_t>(HistoryList.size()) +
                                   MessageLineKb * lines;
        FReport.MemoryBoundKb = bound;
        const std::int64_t peak = PeakMemoryKb();
        if (peak > bound)
            Break("memory grew to " + std::to_string(peak / 1024) + " MB, past its bound of " +
                  std::to_string(bound / 1024) + " MB");
    }

    QString ReasonText(int reason) {
        // The four texts are looked up once and cached; the index order is the report's order of
        // Trips.
        static constexpr int texts[] = {104, 105, 106, 107};
        if (FReasonTexts[reason].isNull())
            FReasonTexts[reason] = QString::fromStdString(LangText(texts[reason]));
        return FReasonTexts[reason];
    }

    void CheckResultsFile(const std::string& path) {
        const TReadTextResult read = ReadTextFile(path);
        if (!read.Ok) {
            Break("the results file " + path + " cannot be read: " + read.Error);
            return;
        }
        std::int64_t lines = 0;
        // Counts CRLF pairs, so a last line without one is not counted.
        for (std::size_t at = read.Text.find("\r\n"); at != std::string::npos;
             at = read.Text.find("\r\n", at + 2))
            ++lines;
        FReport.ResultsLines = lines;
        // Two lines, the records, one line, then the messages: 3,601 records and 5 messages make
        // 3,609 lines.
        const std::int64_t want = 2 + FExpectedRecords + 1 + FExpectedMessages;
        if (lines != want) {
            Break("the results file has " + std::to_string(lines) + " lines, not " + std::to_string(want));
            return;
        }
        // The layout is checked only once the line count matches.
        const TResultsParse parse = ParseResultsText(read.Text, {FHeadings.Title});
        if (!parse.Ok) Break("the results file " + path + " breaks its layout: " + parse.Error);
    }

    const TSoakOptions& FOptions;
    std::ostream& FErr;
    TRandom FRandom;
    const std::int64_t FEndMs;
    std::int64_t FStartOfDayMs = 0;
    VirtualClock* FClock = nullptr;
    TWatchedClock* FWatched = nullptr;
    TForm1* FDesk = nullptr;
    TDeskDriver* FDriver = nullptr;
    TActionQueue* FQueue = nullptr;
    TSoakReport FReport;
    // How far the checks have read the history and the message lines, kept across ticks.
    std::size_t FCheckedRecords = 0;
    int FSeenLines = 0;
    std::int64_t FMemoryBaseKb = 0;
    std::int64_t FExpectedRecords = 0, FExpectedMessages = 0;
    double FGoalPower = 1.0;
    // One entry per running tick, nested ones included: whether a source-in wait was live when
    // that tick began.
    std::vector<bool> FLiveInAtTick;
    TResultsHeadings FHeadings;
    QString FReasonTexts[4];
};

} // namespace

TSoakReport Soak(const TSoakOptions& options, std::ostream& out, std::ostream& err) {
    // The report is printed whether the soak passed or not; a failure also goes to err with its
    // desk time and time of day.
    TSoakReport report = TSoak(options, err).Run();
    const auto& r = report;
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
        << "  longest wait " << DeskTime(r.LongestWaitMs) << ", waits that ran out their limit "
        << r.WaitsTimedOut << '\n'
        << "  peak memory " << r.PeakMemoryKb / 1024 << " MB (bound " << r.MemoryBoundKb / 1024 << " MB)\n";
    // ResultsLines is set only when the results file was read, so a run broken earlier prints no
    // line.
    if (r.ResultsLines > 0) out << "  results file: " << r.ResultsLines << " lines, as the run holds\n";
    if (!r.Passed)
        err << "desk-run: soak seed " << options.Seed << ": broken at desk time " << DeskTime(r.BrokenAtMs)
            << " (" << TimeOfDayText(r.StartOfDayMs + r.BrokenAtMs) << "): " << r.Broken << '\n';
    return report;
}

int RunSoak(const TSoakOptions& options, std::ostream& out, std::ostream& err) {
    const auto start = std::chrono::steady_clock::now();
    const TSoakReport report = Soak(options, out, err);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Wall time is rounded to tenths of a second.
    out << "  wall time " << FormatReal(std::round(wall * 10) / 10) << " s\n";
    if (report.Passed) return 0;
    // 3 for a results file that could not be written, 4 for any other broken rule.
    return report.SaveFailed ? 3 : 4;
}
