#include "platform/DeskClock.h"

#include <algorithm>

DeskClock::DeskClock(TClock& wall)
    : FWall(wall)
    , FStartOfDay(wall.TimeOfDayMilliseconds())
    , FAnchorWall(wall.SteadyMilliseconds())
    , FBase(wall.CreateTimer()) {
    FBase->SetOnTimer([this] { RunDue(); });
}

DeskClock::~DeskClock() {
    FBase.reset();
    // A timer that outlives the clock stays idle.
    for (Timer* t : FTimers) t->Orphan();
}

std::int64_t DeskClock::Now() const {
    if (FFiring > 0 || FWaits > 0) return FNow;
    std::int64_t reach = Target();
    for (const Timer* t : FTimers)
        if (t->Armed() && t->FDue < reach) reach = t->FDue;
    return std::max(FNow, reach);
}

std::string DeskClock::TimeOfDay() const {
    return TimeOfDayText(FStartOfDay + Now());
}

std::int64_t DeskClock::TimeOfDayMilliseconds() const {
    return DayMilliseconds(FStartOfDay + Now());
}

void DeskClock::SetTimeOfDay(std::int64_t ms) {
    FStartOfDay = DayMilliseconds(ms - Now());
}

std::unique_ptr<TTimer> DeskClock::CreateTimer() {
    return std::make_unique<Timer>(*this);
}

std::int64_t DeskClock::Target() const {
    if (FFrozen) return std::max(FNow, FAnchorDesk);
    return std::max(FNow, FAnchorDesk + (FWall.SteadyMilliseconds() - FAnchorWall) * FRate);
}

void DeskClock::Anchor() {
    CatchUp();
    // Inside a callback or a wait the desk stands at its own moment, which
    // may lie behind what the wall clock has reached in a batch.
    FAnchorDesk = FFiring > 0 || FWaits > 0 ? FNow : Target();
    FAnchorWall = FWall.SteadyMilliseconds();
    ++FEpoch;
}

void DeskClock::SetRate(int rate) {
    rate = std::max(rate, 1);
    if (rate == FRate) return;
    Anchor();
    FRate = rate;
    Arm();
}

void DeskClock::SetFrozen(bool frozen) {
    if (frozen == FFrozen) return;
    Anchor();
    FFrozen = frozen;
    Arm();
}

bool DeskClock::FireNext(std::int64_t deadline) {
    // Once the application quits its event loop has stopped: no timer fires.
    if (FFrozen || FWall.Quitting()) return false;
    // Inside a callback the desk's moment is the timer's due time.
    ++FFiring;
    const bool fired = Timer::FireNext(*this, deadline);
    --FFiring;
    return fired;
}

void DeskClock::Arm() {
    if (!FBase) return;
    const Timer* next = nullptr;
    for (const Timer* t : FTimers)
        if (t->Armed() && (next == nullptr || t->Before(*next))) next = t;
    if (FFrozen || next == nullptr) {
        FBase->SetEnabled(false);
        return;
    }
    const std::int64_t ahead = std::max<std::int64_t>(next->FDue - Target(), 1);
    std::int64_t wall = (ahead + FRate - 1) / FRate;
    if (FRate > 1) wall = std::max<std::int64_t>(wall, FastBatchMs);
    FBase->SetInterval(static_cast<int>(std::min<std::int64_t>(wall, 1'000'000'000)));
    FBase->SetEnabled(true);
}

void DeskClock::RunDue() {
    // Inside a wait the wait's own loop fires the timers, testing its
    // condition after each; the tick only wakes it.
    if (FWaits == 0) {
        // Read afresh after each timer: a callback may restore desk time or
        // freeze the desk, and a wait inside it moves the wall clock on.
        while (FireNext(Target())) {
        }
        FNow = std::max(FNow, Target());
    }
    Arm();
}

TWaitResult DeskClock::WaitWhile(const std::function<bool()>& condition, std::int64_t limitMilliseconds) {
    CatchUp();
    const std::int64_t deadline = FNow + std::max<std::int64_t>(limitMilliseconds, 0);
    if (OnWaitStart) OnWaitStart(condition, limitMilliseconds);
    ++FWaits;
    TWaitResult result = TWaitResult::TimedOut;
    for (;;) {
        if (!condition()) {
            result = TWaitResult::Ended;
            break;
        }
        if (FNow >= deadline) break;
        const std::uint64_t epoch = FEpoch;
        // The wall clock serves its events; after each one the desk timers
        // that have come due fire here, one at a time with the condition
        // tested between them.
        const auto serve = [&] {
            if (FEpoch != epoch) return false;
            for (;;) {
                if (!condition()) return false;
                if (FNow >= deadline) return false;
                if (!FireNext(std::min(deadline, Target()))) break;
                if (FEpoch != epoch) return false;
            }
            if (!FFrozen) FNow = std::max(FNow, std::min(deadline, Target()));
            if (FNow >= deadline) return false;
            Arm();
            return true;
        };
        // Frozen, the wait looks again every second; running, the wall
        // clock's wait lasts as long as the rest of the desk's limit.
        const std::int64_t wallLimit =
            FFrozen ? 1000 : (deadline - Target() + FRate - 1) / FRate + (FRate > 1 ? FastBatchMs : 0);
        Arm();
        if (FWall.WaitWhile(serve, std::max<std::int64_t>(wallLimit, 0)) == TWaitResult::Quitting) {
            result = TWaitResult::Quitting;
            break;
        }
    }
    --FWaits;
    Arm();
    if (OnWaitEnd) OnWaitEnd(result);
    return result;
}

DeskClock::TPhase DeskClock::Phase(const TTimer& timer) const {
    for (const Timer* t : FTimers)
        if (t == &timer) {
            // A timer that does not run has no due time and no place.
            if (!t->Armed()) return {t->FEnabled, t->FInterval, 0, 0};
            return {t->FEnabled, t->FInterval, t->FDue - Now(), t->FSequence};
        }
    return {};
}

void DeskClock::Restore(std::int64_t now, const std::vector<std::pair<TTimer*, TPhase>>& phases) {
    FNow = now;
    FAnchorDesk = now;
    FAnchorWall = FWall.SteadyMilliseconds();
    ++FEpoch;
    std::vector<std::pair<Timer*, TPhase>> mine;
    for (const auto& [timer, phase] : phases)
        for (Timer* t : FTimers)
            if (t == timer) mine.emplace_back(t, phase);
    std::stable_sort(mine.begin(), mine.end(),
                     [](const auto& a, const auto& b) { return a.second.Order < b.second.Order; });
    for (auto& [t, phase] : mine) {
        t->FEnabled = phase.Enabled;
        t->FInterval = phase.Interval;
        t->FDue = now + phase.DueIn;
        t->FSequence = FNextSequence++;
    }
    Arm();
}
