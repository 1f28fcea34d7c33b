#pragma once
// The reactor period that the desk shows, one tick at a time: the time in
// which the power would double at the rate it rose over the last tick,
// smoothed over the ticks. The desk, the trends and the soak use this one
// rule, so "no period" means the same everywhere.

// The value that stands for "no period", s. The meter shows none, the
// history and the results file hold it, and the trends leave a gap.
inline constexpr double NoPeriod = 1010.0;
// At or below this power there is no period to show, W.
inline constexpr double NoPeriodPower = 1.5e-5;
// A period longer than this reads as none, s.
inline constexpr double LongestPeriod = 1000.0;
// The time between two powers, s: one desk tick.
inline constexpr double PeriodTick = 0.1;
// The weight of the new doubling time in the smoothed period; the period
// before it keeps the rest.
inline constexpr double PeriodNewWeight = 0.1;
// A power that does not rise makes the period this much longer each tick.
inline constexpr double PeriodGrowth = 1.1;

// Whether a period value is the one that stands for none (or longer).
inline bool IsNoPeriod(double period) {
    return period > LongestPeriod;
}

struct TPeriodStep {
    double Period = NoPeriod; // s, NoPeriod when there is none
    // The power was above NoPeriodPower with a power before it: Period is a
    // new value of the rule (NoPeriod when it came out longer than
    // LongestPeriod), and the period before the next tick. Otherwise the
    // period before stays as it was.
    bool Measured = false;
};

// One tick of the rule. power and prevPower in W, prevPeriod in s (0 until a
// period has been measured). havePrevPower is false on the first tick, when
// there is no power before it: a rate against nothing would be a period that
// does not exist. Until a period has been measured the period before counts
// as NoPeriod, so the first value is smoothed from "no period" as after a long
// steady state.
TPeriodStep NextPeriod(double power, double prevPower, bool havePrevPower, double prevPeriod);
