/*
 * Checks the clocks and their timers. TimeOfDayText formats a millisecond count as a day's time.
 * VirtualClock moves virtual milliseconds only through Advance and WaitWhile, firing due timers in
 * time order and then in start order; a callback may wait, quit or destroy its own timer. QtClock
 * is checked on a real Qt event loop. StartTimer returns the TTimer in a unique_ptr, and
 * destroying it ends the ticks.
 */
#include "platform/Clock.h"
#include "platform/VirtualClock.h"
#include "platform/qt/QtClock.h"

#include <QCoreApplication>
#include <QTime>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

TEST(TimeOfDayText, TwentyFourHourZeroPadded) {
    EXPECT_EQ(TimeOfDayText(0), "00:00:00");
    // Milliseconds are dropped: 13:05:09.999 shows as 13:05:09.
    EXPECT_EQ(TimeOfDayText(((13 * 60 + 5) * 60 + 9) * 1000 + 999), "13:05:09");
    // Wraps at a day, so a day and 61 s reads 00:01:01, and -1000 ms reads one second before
    // midnight.
    EXPECT_EQ(TimeOfDayText(24LL * 3600 * 1000 + 61 * 1000), "00:01:01");
    EXPECT_EQ(TimeOfDayText(-1000), "23:59:59");
}

TEST(VirtualClock, TimeOfDayFollowsVirtualTime) {
    VirtualClock clock(((23 * 60 + 59) * 60 + 58) * 1000LL);
    EXPECT_EQ(clock.TimeOfDay(), "23:59:58");
    clock.Advance(2500);
    // 23:59:58 plus 2.5 s is 00:00:00.5, shown as 00:00:00.
    EXPECT_EQ(clock.TimeOfDay(), "00:00:00");
}

// Records which timer fired at which virtual time.
struct Log {
    VirtualClock* clock;
    std::vector<std::string> entries;
    // Entries read "name@virtual ms".
    void Add(const std::string& name) { entries.push_back(name + "@" + std::to_string(clock->Now())); }
};

TEST(VirtualClock, TimersInterleaveInTimeOrder) {
    VirtualClock clock;
    Log log{&clock, {}};
    auto slow = StartTimer(clock, 100, [&] { log.Add("A"); });
    auto fast = StartTimer(clock, 30, [&] { log.Add("B"); });
    clock.Advance(210);
    // A 30 ms and a 100 ms timer: at 100 only A is due, and at 210 only B.
    const std::vector<std::string> expected = {"B@30",  "B@60",  "B@90",  "A@100", "B@120",
                                               "B@150", "B@180", "A@200", "B@210"};
    EXPECT_EQ(log.entries, expected);
    EXPECT_EQ(clock.Now(), 210);
}

TEST(VirtualClock, TimersDueTogetherFireInSchedulingOrder) {
    VirtualClock clock;
    Log log{&clock, {}};
    auto first = StartTimer(clock, 100, [&] { log.Add("1"); });
    auto second = StartTimer(clock, 100, [&] { log.Add("2"); });
    clock.Advance(200);
    // Both are due at the same moments and fire in the order they were started.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"1@100", "2@100", "1@200", "2@200"}));
}

TEST(VirtualClock, StopIntervalAndRestart) {
    VirtualClock clock;
    int ticks = 0;
    auto timer = StartTimer(clock, 100, [&] { ++ticks; });
    clock.Advance(250);
    // Ticks at 100 and 200; 250 is not yet the third.
    EXPECT_EQ(ticks, 2);
    timer->Stop();
    clock.Advance(1000);
    EXPECT_EQ(ticks, 2);
    timer->Start(); // the period starts from now: 1350, 1450
    clock.Advance(100);
    EXPECT_EQ(ticks, 3);
    // An interval of 0 keeps the timer enabled but never due.
    timer->SetInterval(0); // never fires
    clock.Advance(1000);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(timer->Enabled());
}

TEST(VirtualClock, WaitInsideACallbackServesOtherTimersAndItsOwn) {
    VirtualClock clock;
    Log log{&clock, {}};
    int deskTicks = 0;
    int sourceTicks = 0;
    TWaitResult nested = TWaitResult::TimedOut;
    std::unique_ptr<TTimer> source = StartTimer(clock, 30, [&] { ++sourceTicks; });
    std::unique_ptr<TTimer> desk = StartTimer(clock, 100, [&] {
        ++deskTicks;
        log.Add("desk" + std::to_string(deskTicks));
        // The first tick waits for the source to make five steps.
        if (deskTicks == 1) nested = clock.WaitWhile([&] { return sourceTicks < 5; }, 10000);
    });
    // The source ticks at 30, 60 and 90. The desk's first tick at 100 then waits while the source
    // ticks at 120 and 150, which ends the wait at 150. The desk does not tick again in the wait,
    // as its next tick is due at 200.
    clock.Advance(100);
    EXPECT_EQ(nested, TWaitResult::Ended);
    EXPECT_EQ(sourceTicks, 5);   // 30, 60, 90, 120, 150
    EXPECT_EQ(clock.Now(), 150); // the wait ran past the outer advance
    EXPECT_EQ(log.entries, (std::vector<std::string>{"desk1@100"}));
    // The wait ended before the desk's next tick was due.
    clock.Advance(50);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"desk1@100", "desk2@200"}));
}

TEST(VirtualClock, TimerFiresNestedInsideItsOwnWait) {
    VirtualClock clock;
    Log log{&clock, {}};
    int ticks = 0;
    auto timer = StartTimer(clock, 100, [&] {
        ++ticks;
        log.Add("tick" + std::to_string(ticks));
        if (ticks == 1) clock.WaitWhile([&] { return ticks < 3; }, 10000);
        log.Add("end" + std::to_string(ticks));
    });
    clock.Advance(100);
    // The first tick waits and the timer fires again inside that wait. Tick 2 at 200 does not
    // wait, and tick 3 at 300 ends the wait. The outer call then logs end3, as ticks is already 3.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"tick1@100", "tick2@200", "end2@200", "tick3@300",
                                                     "end3@300", "end3@300"}));
}

TEST(VirtualClock, WaitThatCannotEndGetsOutAtItsLimit) {
    VirtualClock clock;
    int ticks = 0;
    auto timer = StartTimer(clock, 100, [&] { ++ticks; });
    // The limit is 5000 ms of virtual time, in which the 100 ms timer ticks 50 times.
    EXPECT_EQ(clock.WaitWhile([] { return true; }, 5000), TWaitResult::TimedOut);
    EXPECT_EQ(clock.Now(), 5000);
    EXPECT_EQ(ticks, 50);
    // Without any timer time jumps to the limit.
    timer.reset();
    EXPECT_EQ(clock.WaitWhile([] { return true; }, 700), TWaitResult::TimedOut);
    EXPECT_EQ(clock.Now(), 5700);
    // A condition already false ends at once, without time passing.
    EXPECT_EQ(clock.WaitWhile([] { return false; }, 700), TWaitResult::Ended);
    EXPECT_EQ(clock.Now(), 5700);
}

TEST(VirtualClock, WaitsReturnQuittingWhenTheApplicationQuits) {
    VirtualClock clock;
    auto timer = StartTimer(clock, 100, [&] { clock.SetQuitting(true); });
    EXPECT_EQ(clock.WaitWhile([] { return true; }, 60000), TWaitResult::Quitting);
    // The wait ends at the quit, at 100, long before its limit.
    EXPECT_EQ(clock.Now(), 100);
}

// A quit inside a timer's callback: the timers due later in the same advance
// no longer fire, as the event loop has stopped.
TEST(VirtualClock, NoTimerFiresOnceQuitting) {
    VirtualClock clock;
    int ticks = 0;
    auto quit = StartTimer(clock, 250, [&] { clock.SetQuitting(true); });
    auto counter = StartTimer(clock, 100, [&] { ++ticks; });
    clock.Advance(1000);
    // The counter ticks at 100 and 200. The quit at 250 stops the rest, yet Advance still takes
    // the time to 1000.
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(clock.Now(), 1000);
}

TEST(VirtualClock, CallbackMayDestroyItsOwnTimer) {
    VirtualClock clock;
    int ticks = 0;
    std::unique_ptr<TTimer> timer;
    timer = StartTimer(clock, 100, [&] {
        ++ticks;
        // Destroys the timer that is running this callback; it must not tick again.
        timer.reset();
    });
    clock.Advance(1000);
    EXPECT_EQ(ticks, 1);
}

// The Qt clock, on a real event loop. Nothing here depends on how long things
// take, only on their order; the limits are generous ways out.
class QtClockTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One application for the whole suite, made only if none exists; the statics keep argc and
        // argv alive as long as it.
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "test_platform";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }
};

TEST_F(QtClockTest, TimerFiresInsideAWait) {
    QtClock clock;
    int ticks = 0;
    auto timer = StartTimer(clock, 1, [&] { ++ticks; });
    EXPECT_EQ(clock.WaitWhile([&] { return ticks < 3; }, 30000), TWaitResult::Ended);
    EXPECT_EQ(ticks, 3);
    timer->Stop();
    EXPECT_FALSE(timer->Enabled());
}

TEST_F(QtClockTest, WaitServesPostedEventsAndNestsInATimer) {
    QtClock clock;
    bool served = false;
    int ticks = 0;
    TWaitResult nested = TWaitResult::TimedOut;
    auto timer = StartTimer(clock, 1, [&] {
        ++ticks;
        if (ticks == 1) {
            // A posted event, served only if the nested wait runs the event loop.
            QTimer::singleShot(0, [&] { served = true; });
            nested = clock.WaitWhile([&] { return !served || ticks < 3; }, 30000);
        }
    });
    // The outer wait ends once the nested wait reports Ended.
    EXPECT_EQ(clock.WaitWhile([&] { return nested != TWaitResult::Ended; }, 30000), TWaitResult::Ended);
    EXPECT_TRUE(served);
    EXPECT_GE(ticks, 3); // its own ticks came inside its wait
}

TEST_F(QtClockTest, CallbackMayDestroyItsOwnTimer) {
    QtClock clock;
    int ticks = 0;
    std::unique_ptr<TTimer> timer;
    timer = StartTimer(clock, 1, [&] {
        ++ticks;
        timer.reset();
    });
    EXPECT_EQ(clock.WaitWhile([&] { return timer != nullptr; }, 30000), TWaitResult::Ended);
    // A further 20 ms of waiting shows no tick after the reset.
    EXPECT_EQ(clock.WaitWhile([] { return true; }, 20), TWaitResult::TimedOut);
    EXPECT_EQ(ticks, 1);
}

TEST_F(QtClockTest, WaitEndsAtItsLimitAndWhenTheApplicationQuits) {
    QtClock clock;
    // A 1 ms limit with a condition that never ends times out, without quitting.
    EXPECT_EQ(clock.WaitWhile([] { return true; }, 1), TWaitResult::TimedOut);
    EXPECT_FALSE(clock.Quitting());
    QTimer::singleShot(0, [] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    });
    // The quit event is sent from inside the wait, which then reports Quitting; Quitting() stays
    // true afterwards.
    EXPECT_EQ(clock.WaitWhile([] { return true; }, 30000), TWaitResult::Quitting);
    EXPECT_TRUE(clock.Quitting());
}

TEST_F(QtClockTest, TimeOfDayIsTwentyFourHourText) {
    QtClock clock;
    const std::string text = clock.TimeOfDay();
    // Fixed width "HH:MM:SS", which is why the texts below compare as strings.
    ASSERT_EQ(text.size(), 8u);
    EXPECT_EQ(text[2], ':');
    EXPECT_EQ(text[5], ':');
    EXPECT_LT(std::stoi(text.substr(0, 2)), 24);
}

TEST_F(QtClockTest, TimeOfDayIsTheLocalTime) {
    // Zones away from UTC, so a missing or stale offset shows.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    // One zone east of UTC by a half-hour offset, one west, and UTC itself.
    for (const char* zone : {"<+0530>-5:30", "<-03>3", "UTC0"}) {
        setenv("TZ", zone, 1);
        tzset();
        QtClock clock;
        for (int i = 0; i < 3; ++i) {
            const int before = QTime::currentTime().msecsSinceStartOfDay();
            const std::string text = clock.TimeOfDay();
            const int after = QTime::currentTime().msecsSinceStartOfDay();
            // Near midnight, before - 50 would wrap to 23:59:59 and fail the lower bound, so those
            // readings are skipped.
            if (after < before || before < 1000) continue; // midnight passed in between
            // The clock's own steps are a few milliseconds coarse.
            EXPECT_GE(text, TimeOfDayText(before - 50)) << zone;
            EXPECT_LE(text, TimeOfDayText(after)) << zone;
        }
    }
    // Puts TZ back as it was, or unset.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace
