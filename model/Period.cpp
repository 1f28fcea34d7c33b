#include "model/Period.h"

#include <cmath>

static_assert(1.0 - PeriodNewWeight == 0.9, "the old period's weight is exactly 0.9");

TPeriodStep NextPeriod(double power, double prevPower, bool havePrevPower, double prevPeriod) {
    if (power <= NoPeriodPower || !havePrevPower) return {NoPeriod, false};
    const double rate = (power - prevPower) / PeriodTick;
    // Unsmoothed, the source's own rise at the threshold (a source put in
    // with the rods down) would read as a short period and trip the reactor;
    // and PeriodGrowth x 0 would be a period of 0 s.
    const double previous = prevPeriod > 0 ? prevPeriod : NoPeriod;
    double period;
    if (rate > 0)
        period = PeriodNewWeight * (std::log(2.0) * power / rate) + (1.0 - PeriodNewWeight) * previous;
    else
        period = PeriodGrowth * previous;
    if (IsNoPeriod(period)) period = NoPeriod;
    return {period, true};
}
