// The trend store: points and marks of a scripted sequence, thinning that keeps
// each second's extremes, the time of ticks from the clock's whole seconds.
#include "model/Futas.h"
#include "model/ReData.h"
#include "trends/data/DeskTrends.h"
#include "trends/data/TrendStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>

namespace {

// Only time, power and period vary. Every other channel gets a fixed value, so each point can be
// checked for the constants (TInlet 20.0, RhoTotal -6.4) whatever became of its time or period.
TTrendSample SampleAt(double time, double power, double period = NoPeriod) {
    TTrendSample s;
    s.Time = time;
    s.Power = power;
    s.Period = period;
    s.Rbes = -6.5;
    s.RhoTotal = -6.4;
    s.TFuel = 20.5;
    s.TClad = 20.4;
    s.TCool = 20.3;
    s.TInlet = 20.0;
    return s;
}

// The samples and marks cover the awkward cases: a period too long to count, a sample without a
// time, one earlier than its predecessor, two marks at one time, and one mark at infinite time.
TEST(TrendStore, ScriptedSamplesAndMarks) {
    TTrendStore store;
    EXPECT_TRUE(store.Empty());
    const std::uint64_t start = store.Revision();

    store.AddSample(SampleAt(36000.0, 1e-3));
    store.AddSample(SampleAt(36000.1, 2e-3, 50.0));
    store.AddSample(SampleAt(36000.2, 4e-3, 1200.0)); // an over-long period is no period too
    store.AddSample(SampleAt(std::nan(""), 1.0));     // no time: dropped
    store.AddSample(SampleAt(35990.0, 8e-3, 9.5));    // back in time: taken at the latest time
    store.AddMark(36000.2, TTrendMarkKind::Trip, "SCRAM: reactor period shorter than 10 s");
    store.AddMark(36000.05, TTrendMarkKind::Command, "Coolant pump switched on");
    store.AddMark(36000.2, TTrendMarkKind::Reset, "SCRAM reset"); // same time: after the first
    store.AddMark(INFINITY, TTrendMarkKind::Other, "dropped");

    EXPECT_GT(store.Revision(), start);
    // Five samples went in, and only the one with a NaN time is missing.
    ASSERT_EQ(store.PointCount(), 4u);
    EXPECT_EQ(store.FirstTime(), 36000.0);
    EXPECT_EQ(store.LastTime(), 36000.2);
    const struct {
        double Time, Power, Period;
    } expected[] = {{36000.0, 1e-3, NAN}, {36000.1, 2e-3, 50.0}, {36000.2, 4e-3, NAN}, {36000.2, 8e-3, 9.5}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const TTrendPoint power = store.Point(TTrendChannel::Power, i);
        const TTrendPoint period = store.Point(TTrendChannel::Period, i);
        EXPECT_EQ(power.Time, expected[i].Time) << i;
        EXPECT_EQ(power.Value, expected[i].Power) << i;
        EXPECT_EQ(period.Time, expected[i].Time) << i;
        if (std::isnan(expected[i].Period)) {
            EXPECT_TRUE(std::isnan(period.Value)) << i;
        } else {
            EXPECT_EQ(period.Value, expected[i].Period) << i;
        }
        EXPECT_EQ(store.Point(TTrendChannel::TInlet, i).Value, 20.0);
        EXPECT_EQ(store.Point(TTrendChannel::RhoTotal, i).Value, -6.4);
    }

    const auto& marks = store.Marks();
    // The infinite-time mark is gone. The rest are ordered by time, so the 36000.05 command comes
    // first, and the two at 36000.2 keep the order in which they were added.
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].Text, "Coolant pump switched on");
    EXPECT_EQ(marks[0].Kind, TTrendMarkKind::Command);
    EXPECT_EQ(marks[1].Kind, TTrendMarkKind::Trip);
    EXPECT_EQ(marks[2].Kind, TTrendMarkKind::Reset);
    // LowerBoundMark gives the index of the first mark at or after the time. For 36000.1 that is
    // the trip at 36000.2; past the end it is the mark count, 3.
    EXPECT_EQ(store.LowerBoundMark(36000.1), 1u);
    EXPECT_EQ(store.LowerBoundMark(36001.0), 3u);

    TTrendPoint near;
    // 36000.14 lies 0.04 from the point at 36000.1 and 0.06 from the one at 36000.2, so the
    // nearer, earlier point wins. A time before all data yields the first point.
    ASSERT_TRUE(store.Nearest(TTrendChannel::Power, 36000.14, near));
    EXPECT_EQ(near.Value, 2e-3);
    ASSERT_TRUE(store.Nearest(TTrendChannel::Power, 0.0, near));
    EXPECT_EQ(near.Value, 1e-3);

    store.Clear();
    EXPECT_TRUE(store.Empty());
    EXPECT_TRUE(store.Marks().empty());
    EXPECT_FALSE(store.Nearest(TTrendChannel::Power, 36000.0, near));
}

// A value that jumps about, so minimum and maximum fall anywhere in a second.
double Wiggle(int tick, int channel) {
    // The unsigned multiply wraps modulo 2^32. The bits from the eighth up, taken modulo 10000,
    // give 0..9999, so values run from -20.00 to 79.99 in steps of 0.01.
    const std::uint32_t h =
        static_cast<std::uint32_t>(tick) * 2654435761u + static_cast<std::uint32_t>(channel) * 40503u;
    return static_cast<double>((h >> 8) % 10000) / 100.0 - 20.0;
}

TEST(TrendStore, ThinningKeepsMinimumAndMaximumOfEverySecond) {
    // Ten minutes at full resolution; two hours of ticks.
    const double fullSpan = 600.0;
    // The test expects every sample within fullSpan seconds of the last tick to be kept, and each
    // older whole second to shrink to two points.
    TTrendStore store(fullSpan);
    const double t0 = 80000.0;
    const int ticks = 2 * 3600 * 10;
    struct TSecond {
        double Low = INFINITY, High = -INFINITY, LowAt = 0, HighAt = 0;
    };
    // A reference built apart from the store: for each whole second and channel, the lowest and
    // highest plotted value, with the tick time of each.
    std::map<long, std::array<TSecond, TrendChannelCount>> seconds;
    for (int k = 0; k < ticks; ++k) {
        TTrendSample s;
        s.Time = t0 + k / 10.0;
        s.Power = 100.0 + Wiggle(k, 0);
        // The period has no value in some seconds and in parts of others.
        s.Period = (k / 10) % 7 == 3 || k % 10 < 2 ? NoPeriod : 50.0 + Wiggle(k, 1);
        s.Rbes = Wiggle(k, 2);
        s.RhoTotal = Wiggle(k, 3);
        s.TFuel = Wiggle(k, 4);
        s.TClad = Wiggle(k, 5);
        s.TCool = Wiggle(k, 6);
        s.TInlet = Wiggle(k, 7);
        store.AddSample(s);
        auto& second = seconds[static_cast<long>(std::floor(s.Time))];
        for (int c = 0; c < TrendChannelCount; ++c) {
            // Values are compared as the store plots them, through PlottedValue. NaN values are
            // skipped, so a second with none keeps Low at infinity.
            const double v = PlottedValue(ChannelValue(s, TrendChannels[c]), TrendChannels[c]);
            if (std::isnan(v)) continue;
            if (v < second[c].Low) second[c].Low = v, second[c].LowAt = s.Time;
            if (v > second[c].High) second[c].High = v, second[c].HighAt = s.Time;
        }
    }

    const double last = t0 + (ticks - 1) / 10.0;
    ASSERT_EQ(store.LastTime(), last);
    // Every whole second that ended more than fullSpan before the last tick is thinned.
    const std::size_t thinned = store.ThinnedSeconds();
    // With 72000 ticks the last is at 87199.9 and the cut at 86599.9. Seconds 80000..86598 end by
    // then, so 6599 are thinned, leaving 6010 recent samples and 2 * 6599 + 6010 = 19208 points.
    EXPECT_EQ(thinned, static_cast<std::size_t>(std::floor(last - fullSpan) - t0));
    EXPECT_EQ(store.RecentSamples(), static_cast<std::size_t>(ticks) - 10 * thinned);
    EXPECT_EQ(store.PointCount(), 2 * thinned + store.RecentSamples());

    for (std::size_t b = 0; b < thinned; ++b) {
        const auto& expected = seconds.at(static_cast<long>(t0) + static_cast<long>(b));
        for (int c = 0; c < TrendChannelCount; ++c) {
            const TTrendPoint first = store.Point(TrendChannels[c], 2 * b);
            const TTrendPoint second = store.Point(TrendChannels[c], 2 * b + 1);
            // An infinite Low means the channel had no value in that second, so both of its points
            // must carry NaN.
            if (std::isinf(expected[c].Low)) {
                EXPECT_TRUE(std::isnan(first.Value) && std::isnan(second.Value)) << b << " " << c;
                continue;
            }
            // The earlier extreme first, each at its own time.
            const bool lowFirst = expected[c].LowAt <= expected[c].HighAt;
            const TTrendPoint low = lowFirst ? first : second;
            const TTrendPoint high = lowFirst ? second : first;
            ASSERT_EQ(low.Value, expected[c].Low) << b << " " << c;
            ASSERT_EQ(high.Value, expected[c].High) << b << " " << c;
            ASSERT_NEAR(low.Time, expected[c].LowAt, 1e-4) << b << " " << c;
            ASSERT_NEAR(high.Time, expected[c].HighAt, 1e-4) << b << " " << c;
        }
    }
    // The recent part keeps every tick as it came.
    const std::size_t k0 = 10 * thinned;
    // Stepping by 997 spot-checks seven of the 6010 recent ticks, indices 0 to 5982. The recent
    // points start at index 2 * thinned.
    for (std::size_t i = 0; i < store.RecentSamples(); i += 997) {
        const int k = static_cast<int>(k0 + i);
        const TTrendPoint p = store.Point(TTrendChannel::TFuel, 2 * thinned + i);
        EXPECT_EQ(p.Time, t0 + k / 10.0);
        EXPECT_EQ(p.Value, Wiggle(k, 4));
    }
    // Point times never decrease, so searches by time hold across the seam.
    double previous = -INFINITY;
    for (std::size_t i = 0; i < store.PointCount(); ++i) {
        // The Period channel holds NaN points too, and their times must keep the order as well.
        const double t = store.Point(TTrendChannel::Period, i).Time;
        ASSERT_GE(t, previous) << i;
        previous = t;
    }
    // The probes fall before all data, inside the thinned part, half a second before the seam,
    // inside the recent part, and after the last tick. LowerBound must return the first point at
    // or after t, or PointCount when there is none.
    for (double t : {t0 - 5, t0 + 100.3, last - fullSpan - 0.5, last - 10, last + 1}) {
        const std::size_t i = store.LowerBound(TTrendChannel::Power, t);
        if (i < store.PointCount()) {
            EXPECT_GE(store.Point(TTrendChannel::Power, i).Time, t);
        }
        if (i > 0) {
            EXPECT_LT(store.Point(TTrendChannel::Power, i - 1).Time, t);
        }
    }
}

// Each tick takes the clock text's whole second, plus a tenth for each earlier tick with the same
// text. 00:00:00 after 23:59:59 counts on from 86400, and an unreadable text adds another tenth to
// the previous tick.
TEST(TrendStore, TicksTakeTheClocksSecondsAndTenths) {
    TTrendTimeline timeline;
    const struct {
        const char* Clock;
        double Time;
    } ticks[] = {
        {"23:59:58", 86398.0}, {"23:59:58", 86398.1}, {"23:59:59", 86399.0}, {"23:59:59", 86399.1},
        {"00:00:00", 86400.0}, {"00:00:00", 86400.1}, {"nonsense", 86400.2}, {"00:00:02", 86402.0},
    };
    for (const auto& t : ticks) EXPECT_NEAR(timeline.TickTime(t.Clock), t.Time, 1e-9) << t.Clock;

    // More ticks than a second holds stay inside it.
    TTrendTimeline crowded;
    double time = 0;
    // At a tenth each, fifteen ticks would reach 36001.4, yet the timeline must keep the last one
    // below 36001.0.
    for (int i = 0; i < 15; ++i) time = crowded.TickTime("10:00:00");
    EXPECT_GT(time, 36000.9);
    EXPECT_LT(time, 36001.0);
}

TEST(TrendStore, TimeOfDayTexts) {
    const struct {
        const char* Text;
        double Seconds;
    } read[] = {{"00:00:00", 0},  {"10:20:30", 37230}, {"23:59:59", 86399}, {"24:00:00", -1},
                {"10:60:00", -1}, {"1:20:30", -1},     {"10-20-30", -1},    {"10:20:3x", -1}};
    // Only two-digit fields separated by colons and no later than 23:59:59 are read. 10:20:30 is
    // 36000 + 1200 + 30 = 37230 seconds; anything else gives -1.
    for (const auto& r : read) EXPECT_EQ(TimeOfDaySeconds(r.Text), r.Seconds) << r.Text;

    // Without tenths the seconds are cut (37230.96 shows 10:20:30); with tenths they round
    // (10:20:31.0). Times past a day or below zero wrap, and NaN shows dashes.
    const struct {
        double Time;
        bool Tenths;
        const char* Text;
    } written[] = {{37230.0, false, "10:20:30"},   {37230.96, false, "10:20:30"},
                   {37230.96, true, "10:20:31.0"}, {86400.0 + 61.25, true, "00:01:01.3"},
                   {-1.0, false, "23:59:59"},      {NAN, false, "--:--:--"}};
    for (const auto& w : written) EXPECT_EQ(TrendTimeText(w.Time, w.Tenths), w.Text) << w.Time;
}

TEST(TrendStore, TheDesksSampleTakesEachQuantityFromItsPlace) {
    InitReData("/nonexistent/", "");
    InitFutas();
    // Each of LastState[1..10] gets a value that names its index, so a quantity read from the
    // wrong slot shows up: power is 101, the temperatures 108 to 110.
    for (int k = 1; k <= 10; ++k) LastState[k] = 100.0 + k; // 8, 9, 10: fuel, cladding, coolant
    Period = 42.0;
    rbes = -1.5;
    RhoTotal = -1.25;
    tin = 23.0;
    const TTrendSample s = TrendSampleOfModel(36000.5, 0.125);
    const double expected[] = {36000.5, 101, 42.0, -1.5, -1.25, 108, 109, 110, 23.0, 0.125};
    const double got[] = {s.Time,  s.Power, s.Period, s.Rbes,   s.RhoTotal,
                          s.TFuel, s.TClad, s.TCool,  s.TInlet, s.Meter};
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(got[i], expected[i]) << i;
    // Channel c must read the field c places after Time, the same order the sample's fields are
    // listed in.
    for (int c = 0; c < TrendChannelCount; ++c) EXPECT_EQ(ChannelValue(s, TrendChannels[c]), got[c + 1]) << c;
    // Without its second argument, the sample's Meter is NaN.
    EXPECT_TRUE(std::isnan(TrendSampleOfModel(0).Meter));
}

} // namespace
