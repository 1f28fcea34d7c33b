/*
 * Virtual time is FNow, milliseconds since construction, added to a start of day for the
 * time-of-day readings. Advance and WaitWhile move it only through FireNext, which TOrderedTimer
 * performs for this clock, or by setting it straight to a deadline.
 */
#include "platform/VirtualClock.h"

#include <algorithm>
#include <cassert>

VirtualClock::VirtualClock(std::int64_t startOfDayMilliseconds)
    : FStartOfDay(startOfDayMilliseconds) {}

VirtualClock::~VirtualClock() {
    // Timers must not outlive their clock.
    assert(FTimers.empty());
}

std::string VirtualClock::TimeOfDay() const {
    return TimeOfDayText(FStartOfDay + FNow);
}

std::int64_t VirtualClock::TimeOfDayMilliseconds() const {
    return DayMilliseconds(FStartOfDay + FNow);
}

std::unique_ptr<TTimer> VirtualClock::CreateTimer() {
    return std::make_unique<Timer>(*this);
}

bool VirtualClock::FireNext(std::int64_t deadline) {
    return Timer::FireNext(*this, deadline);
}

void VirtualClock::Advance(std::int64_t milliseconds) {
    const std::int64_t target = FNow + milliseconds;
    // Once the application quits its event loop has stopped: no timer fires.
    while (!FQuitting && FireNext(target)) {
    }
    // max keeps time from moving back when a wait inside a callback carried FNow past target.
    FNow = std::max(FNow, target);
}

TWaitResult VirtualClock::WaitWhile(const std::function<bool()>& condition, std::int64_t limitMilliseconds) {
    // A negative limit counts as 0. The condition is still checked once before TimedOut is
    // returned.
    const std::int64_t deadline = FNow + std::max<std::int64_t>(limitMilliseconds, 0);
    for (;;) {
        if (FQuitting) return TWaitResult::Quitting;
        if (!condition()) return TWaitResult::Ended;
        if (FNow >= deadline) return TWaitResult::TimedOut;
        if (!FireNext(deadline)) FNow = deadline;
    }
}
