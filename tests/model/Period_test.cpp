// The period rule on its own, against values worked out by hand:
// doubling time ln 2 x P / rate with rate = (P - Pprev) / 0.1 s, smoothed as
// 0.1 x doubling time + 0.9 x the period before.
#include "model/Period.h"

#include <gtest/gtest.h>

namespace {

TEST(PeriodRule, EachCaseOfTheRule) {
    const struct {
        const char* Name;
        double Power, PrevPower;
        bool HavePrevPower;
        double PrevPeriod;
        double Period;
        bool Measured;
    } cases[] = {
        // ln 2 x 2 / 10 = 0.1386294361; 0.01386294361 + 0.9 x 50 = 45.01386294361.
        {"a rise", 2.0, 1.0, true, 50.0, 45.013862943611199, true},
        // The same rise with no period measured before: 0.01386294361 + 909.
        {"the first rise after none", 2.0, 1.0, true, 0.0, 909.013862943611199, true},
        {"a rise after a period that read as none", 2.0, 1.0, true, 1010.0, 909.013862943611199, true},
        // ln 2 x 1.5 / 5 = 0.2079441542; 0.02079441542 + 9 = 9.02079441542: short.
        {"a fast rise", 1.5, 1.0, true, 10.0, 9.0207944154167984, true},
        {"a steady power grows the period by a tenth", 1.0, 1.0, true, 100.0, 110.0, true},
        {"a fall does the same", 1.0, 2.0, true, 8.0, 8.8, true},
        {"past 1000 s: none", 1.0, 1.0, true, 990.0, 1010.0, true},
        {"a steady power after none: 1.1 x 1010 is none", 1.0, 1.0, true, 0.0, 1010.0, true},
        {"990 s still shows", 1.0, 1.0, true, 900.0, 990.0, true},
        {"the first tick has no power before it", 2.0, 0.0, false, 50.0, 1010.0, false},
        {"at the floor", 1.5e-5, 1e-9, true, 50.0, 1010.0, false},
        {"below the floor", 1e-9, 1.5e-5, true, 50.0, 1010.0, false},
        // 2e-5 from 1e-5: ln 2 x 2e-5 / 1e-4 = 0.1386294361; 0.01386294361 + 909.
        {"just over the floor", 2e-5, 1e-5, true, 0.0, 909.013862943611199, true},
    };
    for (const auto& c : cases) {
        const TPeriodStep step = NextPeriod(c.Power, c.PrevPower, c.HavePrevPower, c.PrevPeriod);
        EXPECT_NEAR(step.Period, c.Period, 1e-9) << c.Name;
        EXPECT_EQ(step.Measured, c.Measured) << c.Name;
    }
}

TEST(PeriodRule, NoneIsExactlyTheValueForNone) {
    // The history, the results file and the trends compare with this value.
    EXPECT_EQ(NextPeriod(1.0, 1.0, true, 990.0).Period, 1010.0);
    EXPECT_EQ(NextPeriod(1.0, 0.0, false, 0.0).Period, 1010.0);
    EXPECT_FALSE(IsNoPeriod(1000.0));
    EXPECT_TRUE(IsNoPeriod(1000.001));
    EXPECT_TRUE(IsNoPeriod(1010.0));
}

TEST(PeriodRule, ARiseSmoothedTickByTick) {
    // A rise whose doubling time is 5 s on every tick, from none: the period
    // is 5 + 1005 x 0.9^n after n ticks, below 10 s first at n = 51
    // (1005 x 0.9^50 = 5.18, 1005 x 0.9^51 = 4.66).
    double power = 1.0, period = 0.0;
    int n = 0;
    while (n < 100 && !(n > 0 && period < 10)) {
        const double next = power / (1.0 - 0.1 * 0.6931471805599453 / 5.0);
        period = NextPeriod(next, power, true, period).Period;
        power = next;
        ++n;
    }
    EXPECT_EQ(n, 51);
    EXPECT_NEAR(period, 9.66, 0.005);
}

} // namespace
