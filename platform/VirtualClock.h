#pragma once
// A clock in virtual time, for tests, desk-run and the benchmarks: nothing
// happens until its owner advances time; then due timers fire in time order
// (timers due at the same moment in the order they were scheduled), and waits
// advance time until they end.

#include "platform/Clock.h"
#include "platform/OrderedTimers.h"

#include <cstdint>
#include <vector>

class VirtualClock : public TClock {
public:
    // startOfDayMilliseconds: the time of day at virtual time 0.
    explicit VirtualClock(std::int64_t startOfDayMilliseconds = 10LL * 3600 * 1000);
    ~VirtualClock() override;
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    std::string TimeOfDay() const override;
    std::int64_t TimeOfDayMilliseconds() const override;
    std::int64_t SteadyMilliseconds() const override { return FNow; }
    std::unique_ptr<TTimer> CreateTimer() override;
    // Fires due timers, moving time to each, until the condition ends or the
    // limit passes; with no timer due before the limit, time jumps to it.
    TWaitResult WaitWhile(const std::function<bool()>& condition, std::int64_t limitMilliseconds) override;

    // Virtual milliseconds since construction.
    std::int64_t Now() const { return FNow; }
    // Fires every timer due up to Now() + milliseconds, then stands there (or
    // later, if a wait inside a callback ran past it). Once quitting, no timer
    // fires any more, as the event loop has stopped.
    void Advance(std::int64_t milliseconds);
    // From now on every wait returns Quitting and no timer fires, as when the
    // application quits.
    void SetQuitting(bool quitting) { FQuitting = quitting; }
    bool Quitting() const override { return FQuitting; }

private:
    using Timer = TOrderedTimer<VirtualClock>;
    friend Timer;
    bool FireNext(std::int64_t deadline);
    // Virtual time has no present beyond FNow and no timer of its own to set.
    void CatchUp() {}
    void Arm() {}

    std::int64_t FStartOfDay;
    std::int64_t FNow = 0;
    std::uint64_t FNextSequence = 0;
    bool FQuitting = false;
    std::vector<Timer*> FTimers;
};
