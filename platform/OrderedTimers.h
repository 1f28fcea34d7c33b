#pragma once
// The timers of a clock that keeps its own time (the virtual clock, the
// desk's clock). Each timer has a due time and a place in the order of
// scheduling; the clock fires them due time first, then in the order they
// were scheduled. A timer that fell behind (a wait ran past several of its
// periods) fires once and restarts its period from then. Qt-free.
//
// TOrderedTimer<TOwner> keeps itself in its owner's FTimers and reads the
// owner's FNow and FNextSequence; before it takes a due time it calls the
// owner's CatchUp() (which brings FNow up to the owner's present), and after
// each change of interval or start the owner's Arm() (where a clock over
// another clock sets its own timer for the next one due). A timer that
// outlives its owner (Orphan()) never fires again.

#include "platform/Clock.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

template <class TOwner> class TOrderedTimer : public TTimer {
public:
    explicit TOrderedTimer(TOwner& owner)
        : FOwner(&owner) {
        owner.FTimers.push_back(this);
    }
    ~TOrderedTimer() override {
        if (FOwner == nullptr) return;
        auto& timers = FOwner->FTimers;
        timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }
    TOrderedTimer(const TOrderedTimer&) = delete;
    TOrderedTimer& operator=(const TOrderedTimer&) = delete;

    void SetInterval(int milliseconds) override {
        FInterval = milliseconds;
        if (FOwner == nullptr) return;
        if (FEnabled) Schedule();
        FOwner->Arm();
    }
    int Interval() const override { return FInterval; }
    void SetEnabled(bool enabled) override {
        if (FOwner == nullptr) {
            FEnabled = enabled;
        } else if (enabled && !FEnabled) {
            FEnabled = true;
            Schedule();
            FOwner->Arm();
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
    bool Before(const TOrderedTimer& other) const {
        return FDue != other.FDue ? FDue < other.FDue : FSequence < other.FSequence;
    }
    // The owner is gone: the timer keeps its settings and never fires.
    void Orphan() { FOwner = nullptr; }

    // Fires the armed timer of timers due first at or before deadline, with
    // owner.FNow moved up to its due time; false when none is due. The
    // callback may destroy its timer: the function is kept alive for the call.
    static bool FireNext(TOwner& owner, std::int64_t deadline) {
        TOrderedTimer* next = nullptr;
        for (TOrderedTimer* t : owner.FTimers)
            if (t->Armed() && t->FDue <= deadline && (next == nullptr || t->Before(*next))) next = t;
        if (next == nullptr) return false;
        owner.FNow = std::max(owner.FNow, next->FDue);
        next->Reschedule();
        auto onTimer = next->FOnTimer;
        if (onTimer && *onTimer) (*onTimer)();
        return true;
    }

    std::int64_t FDue = 0;
    std::uint64_t FSequence = 0;
    int FInterval = 0;
    bool FEnabled = false;
    std::shared_ptr<std::function<void()>> FOnTimer;

private:
    void Schedule() {
        FOwner->CatchUp();
        FDue = FOwner->FNow + FInterval;
        FSequence = FOwner->FNextSequence++;
    }
    void Reschedule() {
        FDue += FInterval;
        if (FDue <= FOwner->FNow) FDue = FOwner->FNow + FInterval;
        FSequence = FOwner->FNextSequence++;
    }

    TOwner* FOwner;
};
