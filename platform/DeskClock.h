#pragma once
// The desk's own time: a clock over another clock (the program's wall clock,
// or a virtual clock standing for it) that keeps the desk's time of day and
// runs every timer and wait made through it at a rate (1 as the wall clock
// runs, 2, 5, 10, 30 times faster) or not at all while frozen. Its timers
// fire in desk time as a virtual clock's fire in virtual time: due time
// first, then the order they were scheduled in; a rate changes how many of
// them fire per wall-clock second, never their order or their intervals. At
// rate 1 every timer fires at the wall clock's moment it would fire at
// without this clock. Qt-free.

#include "platform/Clock.h"
#include "platform/OrderedTimers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class DeskClock : public TClock {
public:
    // The rates the desk offers, slowest first.
    static constexpr int Rates[] = {1, 2, 5, 10, 30};
    // At a rate above 1 the desk's timers run in batches at least this many
    // wall-clock milliseconds apart, so that the window, which paints after
    // each batch, paints at most 20 times a second.
    static constexpr int FastBatchMs = 50;

    // Desk time starts at the wall clock's time of day. The wall clock must
    // outlive this clock; a timer that outlives it never fires again.
    explicit DeskClock(TClock& wall);
    ~DeskClock() override;
    DeskClock(const DeskClock&) = delete;
    DeskClock& operator=(const DeskClock&) = delete;

    // The desk's time of day.
    std::string TimeOfDay() const override;
    std::int64_t TimeOfDayMilliseconds() const override;
    // From now on the time of day is ms (since midnight) at Now() and runs
    // on from there; desk time and the timers stay as they are.
    void SetTimeOfDay(std::int64_t ms);
    // Desk milliseconds; they stand still while frozen.
    std::int64_t SteadyMilliseconds() const override { return Now(); }
    // A timer in desk time.
    std::unique_ptr<TTimer> CreateTimer() override;
    // Serves the wall clock's events, and the desk's timers as desk time
    // passes, while condition() holds; the limit is in desk milliseconds, so
    // a frozen desk's wait does not run out.
    TWaitResult WaitWhile(const std::function<bool()>& condition, std::int64_t limitMilliseconds) override;

    bool Quitting() const override { return FWall.Quitting(); }

    // Desk milliseconds since this clock was made (or the time restored):
    // inside a timer's callback or a wait, the moment the desk has reached
    // there; elsewhere as far as the wall clock has come, short of a timer
    // due that has not fired yet.
    std::int64_t Now() const;
    TClock& Wall() const { return FWall; }

    int Rate() const { return FRate; }
    // Any rate of 1 or more; from now on desk time runs that many times as
    // fast as the wall clock. Values below 1 count as 1.
    void SetRate(int rate);
    bool Frozen() const { return FFrozen; }
    // Frozen, desk time stands still and no timer of this clock fires; the
    // wall clock's own events are still served. Running again, desk time goes
    // on from where it stood.
    void SetFrozen(bool frozen);

    // Where a timer of this clock stands: enabled, its interval, how many
    // desk milliseconds until it fires, and its place among timers due at the
    // same moment (a smaller Order fires first).
    struct TPhase {
        bool Enabled = false;
        int Interval = 0;
        std::int64_t DueIn = 0;
        std::uint64_t Order = 0;
        bool operator==(const TPhase&) const = default;
    };
    // The phase of a timer made by this clock (a default phase for another).
    TPhase Phase(const TTimer& timer) const;
    // Puts desk time at now (desk milliseconds, as Now() counts them) and
    // each timer given at its phase; timers due at the same moment then fire
    // in the order of their phases' Order, after every timer not given.
    // Callbacks stay as they are; timers not made by this clock are skipped.
    void Restore(std::int64_t now, const std::vector<std::pair<TTimer*, TPhase>>& phases);

    // Hear each wait of this clock as it starts (its condition, valid until
    // it ends, and its limit) and as it ends, nested waits included; for a
    // tool that watches which of the desk's waits run.
    std::function<void(const std::function<bool()>& condition, std::int64_t limitMilliseconds)> OnWaitStart;
    std::function<void(TWaitResult result)> OnWaitEnd;

private:
    using Timer = TOrderedTimer<DeskClock>;
    friend Timer;
    // The desk time the wall clock has reached (where desk time stands while frozen).
    std::int64_t Target() const;
    // Fires the next timer due at or before deadline; false when there is none.
    bool FireNext(std::int64_t deadline);
    // Sets the wall-clock timer for the next desk timer due.
    void Arm();
    // The wall-clock timer's tick: fires what has come due.
    void RunDue();
    void Anchor();
    // Moves the desk's moment up to Now(), outside callbacks and waits.
    void CatchUp() { FNow = Now(); }

    TClock& FWall;
    std::int64_t FStartOfDay;
    std::int64_t FNow = 0;
    std::int64_t FAnchorDesk = 0;
    std::int64_t FAnchorWall = 0;
    int FRate = 1;
    bool FFrozen = false;
    int FWaits = 0;
    int FFiring = 0;
    // Grows with each change of rate, freeze or desk time: a wait of the
    // wall clock begun before it is measured afresh.
    std::uint64_t FEpoch = 0;
    std::uint64_t FNextSequence = 0;
    std::vector<Timer*> FTimers;
    std::unique_ptr<TTimer> FBase;
};
