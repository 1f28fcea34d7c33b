#include "platform/VirtualClock.h"

#include <algorithm>
#include <cassert>

class VirtualClock::Timer : public TTimer {
public:
    explicit Timer(VirtualClock& clock)
        : FClock(&clock) {
        clock.FTimers.push_back(this);
    }
    ~Timer() override {
        auto& timers = FClock->FTimers;
        timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }

    void SetInterval(int milliseconds) override {
        FInterval = milliseconds;
        if (FEnabled) Schedule();
    }
    int Interval() const override { return FInterval; }
    void SetEnabled(bool enabled) override {
        if (enabled && !FEnabled) {
            FEnabled = true;
            Schedule();
        } else if (!enabled) {
            FEnabled = false;
        }
    }
    bool Enabled() const override { return FEnabled; }
    void SetOnTimer(std::function<void()> onTimer) override {
        FOnTimer = std::make_shared<std::function<void()>>(std::move(onTimer));
    }

    bool Armed() const { return FEnabled && FInterval > 0; }
    // Due time, then scheduling order: the firing order of timers.
    bool Before(const Timer& other) const {
        return FDue != other.FDue ? FDue < other.FDue : FSequence < other.FSequence;
    }

    void Schedule() {
        FDue = FClock->FNow + FInterval;
        FSequence = FClock->FNextSequence++;
    }
    // Moves the next due time one period on; a timer that fell behind (a wait
    // ran past several periods) fires once and restarts its period from now.
    void Reschedule() {
        FDue += FInterval;
        if (FDue <= FClock->FNow) FDue = FClock->FNow + FInterval;
        FSequence = FClock->FNextSequence++;
    }

    std::int64_t FDue = 0;
    std::shared_ptr<std::function<void()>> FOnTimer;

private:
    VirtualClock* FClock;
    int FInterval = 0;
    bool FEnabled = false;
    std::uint64_t FSequence = 0;
};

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
    constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
    const std::int64_t ms = (FStartOfDay + FNow) % kDay;
    return ms < 0 ? ms + kDay : ms;
}

std::unique_ptr<TTimer> VirtualClock::CreateTimer() {
    return std::make_unique<Timer>(*this);
}

bool VirtualClock::FireNext(std::int64_t deadline) {
    Timer* next = nullptr;
    for (Timer* t : FTimers)
        if (t->Armed() && t->FDue <= deadline && (next == nullptr || t->Before(*next))) next = t;
    if (next == nullptr) return false;
    FNow = std::max(FNow, next->FDue);
    next->Reschedule();
    // The callback may destroy its timer: keep the function alive for the call.
    auto onTimer = next->FOnTimer;
    if (onTimer && *onTimer) (*onTimer)();
    return true;
}

void VirtualClock::Advance(std::int64_t milliseconds) {
    const std::int64_t target = FNow + milliseconds;
    // Once the application quits its event loop has stopped: no timer fires.
    while (!FQuitting && FireNext(target)) {
    }
    FNow = std::max(FNow, target);
}

TWaitResult VirtualClock::WaitWhile(const std::function<bool()>& condition, std::int64_t limitMilliseconds) {
    const std::int64_t deadline = FNow + std::max<std::int64_t>(limitMilliseconds, 0);
    for (;;) {
        if (FQuitting) return TWaitResult::Quitting;
        if (!condition()) return TWaitResult::Ended;
        if (FNow >= deadline) return TWaitResult::TimedOut;
        if (!FireNext(deadline)) FNow = deadline;
    }
}
