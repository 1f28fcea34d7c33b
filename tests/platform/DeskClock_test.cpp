#include "platform/DeskClock.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The desk's timers of a desk second: a 100 ms one made first, a 30 ms one,
// and a log of who fired at which desk time and which wall time.
struct Desk {
    VirtualClock wall{10LL * 3600 * 1000};
    DeskClock desk{wall};
    std::vector<std::string> log;
    std::unique_ptr<TTimer> slow = StartTimer(desk, 100, [this] { Add("A"); });
    std::unique_ptr<TTimer> fast = StartTimer(desk, 30, [this] { Add("B"); });
    void Add(const std::string& name) {
        log.push_back(name + "@" + std::to_string(desk.Now()) + "/" + std::to_string(wall.Now()));
    }
    // The names and desk times only.
    std::vector<std::string> DeskOrder() const {
        std::vector<std::string> out;
        for (const std::string& e : log) out.push_back(e.substr(0, e.find('/')));
        return out;
    }
    ~Desk() {
        slow.reset();
        fast.reset();
    }
};

TEST(DeskClock, AtRateOneEveryTimerFiresAtItsWallMoment) {
    Desk d;
    EXPECT_EQ(d.desk.TimeOfDay(), "10:00:00");
    d.wall.Advance(210);
    const std::vector<std::string> expected = {"B@30/30",   "B@60/60",   "B@90/90",
                                               "A@100/100", "B@120/120", "B@150/150",
                                               "B@180/180", "A@200/200", "B@210/210"};
    EXPECT_EQ(d.log, expected);
    EXPECT_EQ(d.desk.Now(), 210);
}

TEST(DeskClock, RatesKeepTheOrderAndRunFasterInBatches) {
    for (const int rate : DeskClock::Rates) {
        SCOPED_TRACE(rate);
        Desk one, fast;
        fast.desk.SetRate(rate);
        one.wall.Advance(6000);
        // The same desk minute's worth of ticks, at rate times the pace.
        fast.wall.Advance(6000 / rate + DeskClock::FastBatchMs);
        ASSERT_GE(fast.desk.Now(), 6000);
        std::vector<std::string> f = fast.DeskOrder();
        f.resize(one.log.size());
        EXPECT_EQ(f, one.DeskOrder());
        // Batches of at least 50 ms of wall time above rate 1: at most 20 a second.
        if (rate > 1) {
            std::vector<std::string> wallTimes;
            for (const std::string& e : fast.log) {
                const std::string w = e.substr(e.find('/') + 1);
                if (wallTimes.empty() || wallTimes.back() != w) wallTimes.push_back(w);
            }
            EXPECT_LE(wallTimes.size(), 6000u / rate / DeskClock::FastBatchMs + 2);
        }
    }
}

TEST(DeskClock, FrozenNothingFiresAndDeskTimeStandsThenRunsOnInOrder) {
    Desk frozen, plain;
    frozen.wall.Advance(150);
    frozen.desk.SetFrozen(true);
    frozen.wall.Advance(60'000);
    EXPECT_EQ(frozen.desk.Now(), 150);
    EXPECT_EQ(frozen.desk.TimeOfDay(), "10:00:00");
    const std::size_t atFreeze = frozen.log.size();
    frozen.desk.SetFrozen(false);
    frozen.wall.Advance(1000);
    plain.wall.Advance(1150);
    EXPECT_EQ(atFreeze, 6u);
    EXPECT_EQ(frozen.DeskOrder(), plain.DeskOrder());
    EXPECT_EQ(frozen.desk.Now(), 1150);
}

TEST(DeskClock, WaitLimitsAreDeskTimeAndTimersFireInsideWaits) {
    for (const int rate : {1, 10, 30}) {
        SCOPED_TRACE(rate);
        Desk d;
        d.desk.SetRate(rate);
        int steps = 0;
        auto drive = StartTimer(d.desk, 30, [&] { ++steps; });
        const std::int64_t wallStart = d.wall.Now();
        // A drive of 100 steps of 30 ms: 3 s of desk time.
        EXPECT_EQ(d.desk.WaitWhile([&] { return steps < 100; }, 60'000), TWaitResult::Ended);
        EXPECT_EQ(d.desk.Now(), 3000);
        const std::int64_t wallTaken = d.wall.Now() - wallStart;
        EXPECT_GE(wallTaken, 3000 / rate);
        EXPECT_LE(wallTaken, 3000 / rate + (rate > 1 ? DeskClock::FastBatchMs : 0));
        // A wait that cannot end runs out at its limit of desk time.
        const std::int64_t from = d.desk.Now();
        EXPECT_EQ(d.desk.WaitWhile([] { return true; }, 10'000), TWaitResult::TimedOut);
        // Read from outside, desk time has come on to its next timer due.
        EXPECT_NEAR(static_cast<double>(d.desk.Now() - from), 10'000, rate == 1 ? 0 : 30);
        drive.reset();
    }
}

TEST(DeskClock, FrozenWaitDoesNotRunOutAndEndsOnceRunningAgain) {
    Desk d;
    int steps = 0;
    auto drive = StartTimer(d.desk, 30, [&] { ++steps; });
    // The wall clock runs the desk on after a minute standing still.
    auto thaw = StartTimer(d.wall, 60'000, [&] { d.desk.SetFrozen(false); });
    d.desk.SetFrozen(true);
    EXPECT_EQ(d.desk.WaitWhile([&] { return steps < 10; }, 1000), TWaitResult::Ended);
    EXPECT_GE(d.wall.Now(), 60'000);
    EXPECT_EQ(d.desk.Now(), 300);
    thaw.reset();
    drive.reset();
}

TEST(DeskClock, QuittingEndsWaitsAndNoTimerFires) {
    Desk d;
    d.wall.SetQuitting(true);
    EXPECT_EQ(d.desk.WaitWhile([] { return true; }, 1000), TWaitResult::Quitting);
    d.wall.Advance(1000);
    EXPECT_TRUE(d.log.empty());
}

TEST(DeskClock, RestorePutsTimeAndPhasesBackWithTheirOrder) {
    Desk d, reference;
    d.wall.Advance(1250);
    reference.wall.Advance(1250);
    const std::int64_t now = d.desk.Now();
    const DeskClock::TPhase slow = d.desk.Phase(*d.slow), fast = d.desk.Phase(*d.fast);
    EXPECT_TRUE(slow.Enabled);
    EXPECT_EQ(slow.DueIn, 50);
    EXPECT_EQ(fast.DueIn, 10);
    d.wall.Advance(5000);
    d.log.clear();
    reference.log.clear();
    d.desk.Restore(now, {{d.fast.get(), fast}, {d.slow.get(), slow}});
    EXPECT_EQ(d.desk.Now(), 1250);
    EXPECT_EQ(d.desk.Phase(*d.slow).DueIn, 50);
    d.wall.Advance(2000);
    reference.wall.Advance(2000);
    EXPECT_EQ(d.DeskOrder(), reference.DeskOrder());
}

TEST(DeskClock, TimerOutlivingItsClockStaysIdle) {
    VirtualClock wall;
    std::unique_ptr<TTimer> timer;
    {
        DeskClock desk(wall);
        timer = StartTimer(desk, 10, [] {});
    }
    timer->SetInterval(20);
    timer->SetEnabled(false);
    wall.Advance(100);
    timer.reset();
}

} // namespace
