#pragma once
// The trends of a run: one sample of the desk per tick and marks for trips,
// resets and the operator's commands. The last hour is kept at full
// resolution; older seconds are thinned to the minimum and maximum of each
// channel, so a whole 24-hour run stays small. Qt-free.

#include "model/Period.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// One desk tick. Time is in seconds of the time of day of the run's first day
// and keeps growing past midnight (86400 and more on the next day).
struct TTrendSample {
    double Time = 0.0;
    double Power = 0.0;    // W
    double Period = 0.0;   // s; NoPeriod or more: no period
    double Rbes = 0.0;     // $, the rods' external reactivity
    double RhoTotal = 0.0; // $, total reactivity
    double TFuel = 0.0;    // °C
    double TClad = 0.0;    // °C
    double TCool = 0.0;    // °C, mean coolant
    double TInlet = 0.0;   // °C
    // $, the reactivity meter's reading (from the power alone); NaN while
    // there is none.
    double Meter = std::numeric_limits<double>::quiet_NaN();
};

// The plotted quantities of a sample, in the order of its fields.
enum class TTrendChannel : int { Power, Period, Rbes, RhoTotal, TFuel, TClad, TCool, TInlet, Meter };
inline constexpr int TrendChannelCount = 9;
inline constexpr std::array<TTrendChannel, TrendChannelCount> TrendChannels = {
    TTrendChannel::Power,    TTrendChannel::Period, TTrendChannel::Rbes,
    TTrendChannel::RhoTotal, TTrendChannel::TFuel,  TTrendChannel::TClad,
    TTrendChannel::TCool,    TTrendChannel::TInlet, TTrendChannel::Meter};

// The raw value of a channel in a sample.
double ChannelValue(const TTrendSample& sample, TTrendChannel channel);
// The value as plotted: NaN (a gap) for a value that is not finite and for a
// period of NoPeriod or more; otherwise the value itself.
double PlottedValue(double raw, TTrendChannel channel);

// A warning before a trip is a mark of its own: it has no message line.
enum class TTrendMarkKind { Trip, Reset, Command, Other, Warning };
inline constexpr int TrendMarkKindCount = 5;

struct TTrendMark {
    double Time = 0.0;
    TTrendMarkKind Kind = TTrendMarkKind::Other;
    std::string Text; // the operator message, UTF-8
};

// A point of a channel's line; Value NaN is a gap.
struct TTrendPoint {
    double Time = 0.0;
    double Value = 0.0;
};

class TTrendStore {
public:
    static constexpr double DefaultFullResolutionSeconds = 3600.0;

    // fullResolutionSeconds: how far back from the latest sample every sample
    // is kept; seconds that end before that are thinned.
    explicit TTrendStore(double fullResolutionSeconds = DefaultFullResolutionSeconds);

    // Appends a tick. A sample with a time that is not finite is dropped; one
    // earlier than the latest is taken at the latest time, so time never runs
    // back. Never waits: at most one second's samples are thinned per call.
    void AddSample(const TTrendSample& sample);
    // A mark at a time of the same scale as the samples'. Marks are kept in
    // time order and never thinned; a time that is not finite is dropped.
    void AddMark(double time, TTrendMarkKind kind, std::string text);
    void Clear();
    // Drops the samples after time and every mark after the first marks: the
    // store as it stood at an earlier moment (seconds already thinned stay
    // thinned). Points seen before may be gone, as after Clear.
    void DropAfter(double time, std::size_t marks);

    bool Empty() const { return FBuckets.empty() && FRecent.empty(); }
    double FirstTime() const; // 0 when empty
    double LastTime() const;  // 0 when empty
    // The latest sample as it was added (all zero when empty).
    const TTrendSample& LastSample() const { return FLast; }

    // Points of a channel in time order: two per thinned second (its minimum
    // and maximum, the earlier first), then one per recent sample. The same
    // count for every channel.
    std::size_t PointCount() const { return 2 * FBuckets.size() + FRecent.size(); }
    TTrendPoint Point(TTrendChannel channel, std::size_t index) const;
    // The index of the first point of the channel at or after time (PointCount
    // when there is none).
    std::size_t LowerBound(TTrendChannel channel, double time) const;
    // The point whose time is nearest to time; false when the store is empty.
    bool Nearest(TTrendChannel channel, double time, TTrendPoint& point) const;

    const std::vector<TTrendMark>& Marks() const { return FMarks; }
    // The index of the first mark at or after time.
    std::size_t LowerBoundMark(double time) const;

    // Grows at every change, so a viewer can tell whether to repaint.
    std::uint64_t Revision() const { return FRevision; }
    // Grows when the store is cleared: points seen before may be gone.
    std::uint64_t Generation() const { return FGeneration; }
    std::size_t ThinnedSeconds() const { return FBuckets.size(); }
    std::size_t RecentSamples() const { return FRecent.size(); }
    // Bytes held by the points and marks (an estimate of the containers).
    std::size_t MemoryBytes() const;

private:
    struct TExtremes {
        double Low, High;
        float LowAt, HighAt; // seconds after the bucket's start
    };
    struct TBucket {
        double Second; // the whole second the bucket covers: [Second, Second + 1)
        std::array<TExtremes, TrendChannelCount> Channels;
    };
    void ThinOldest();

    double FFullResolution;
    std::deque<TBucket> FBuckets;
    std::deque<TTrendSample> FRecent;
    std::vector<TTrendMark> FMarks;
    TTrendSample FLast{};
    std::uint64_t FRevision = 0;
    std::uint64_t FGeneration = 0;
};

// Seconds since midnight of an "hh:mm:ss" text (hours 0-23, minutes and
// seconds 0-59, two digits each); -1 when it does not have that form.
double TimeOfDaySeconds(std::string_view text);

// Makes the time of day of successive readings grow past midnight: a reading
// more than 12 hours earlier than the previous one counts as the next day.
class TDayUnwrapper {
public:
    double Unwrap(double secondsOfDay);
    bool operator==(const TDayUnwrapper&) const = default;

private:
    double FDays = 0.0;
    double FPrevious = -1.0;
};

// The time of each desk tick from the clock's whole-second time of day: the
// tick on which the second changes takes that whole second, each further tick
// in the same second adds tickSeconds, staying inside the second. Past
// midnight the time keeps growing.
class TTrendTimeline {
public:
    explicit TTrendTimeline(double tickSeconds = 0.1)
        : FTick(tickSeconds) {}
    double TickTime(std::string_view timeOfDay);
    bool operator==(const TTrendTimeline&) const = default;

private:
    double FTick;
    TDayUnwrapper FDays;
    double FSecond = -1.0; // the whole second of the previous tick
    int FTicksInSecond = 0;
    double FTime = 0.0; // the previous tick's time
};

// "hh:mm:ss" of a trend time (taken modulo one day), with tenths when asked.
std::string TrendTimeText(double time, bool tenths = false);
