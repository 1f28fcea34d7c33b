/*
 * Holds a run's samples in two tiers: recent samples kept whole in FRecent, and older whole
 * seconds reduced to each channel's minimum and maximum in FBuckets. AddSample appends to FRecent
 * and calls ThinOldest, which moves one second at a time into a bucket once that second lies
 * further back than the full-resolution span. Point shows both tiers as one index sequence,
 * buckets first, which LowerBound and Nearest search by time. Marks are kept sorted beside the
 * samples, and the Revision and Generation counters let a viewer tell a change from a reset. The
 * file also turns hh:mm:ss texts into growing times and back.
 */
#include "trends/data/TrendStore.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double SecondsPerDay = 86400.0;
// Seconds thinned per added sample at most: more than one, so that a backlog
// left by a jump in time shrinks even when samples come once a second.
constexpr int ThinPerSample = 2;

} // namespace

double ChannelValue(const TTrendSample& sample, TTrendChannel channel) {
    switch (channel) {
    case TTrendChannel::Power:
        return sample.Power;
    case TTrendChannel::Period:
        return sample.Period;
    case TTrendChannel::Rbes:
        return sample.Rbes;
    case TTrendChannel::RhoTotal:
        return sample.RhoTotal;
    case TTrendChannel::TFuel:
        return sample.TFuel;
    case TTrendChannel::TClad:
        return sample.TClad;
    case TTrendChannel::TCool:
        return sample.TCool;
    case TTrendChannel::TInlet:
        return sample.TInlet;
    case TTrendChannel::Meter:
        return sample.Meter;
    }
    // Reached only by a value that is none of the listed channels.
    return NaN;
}

double PlottedValue(double raw, TTrendChannel channel) {
    if (!std::isfinite(raw)) return NaN;
    if (channel == TTrendChannel::Period && raw >= NoPeriod) return NaN;
    return raw;
}

TTrendStore::TTrendStore(double fullResolutionSeconds)
    : FFullResolution(fullResolutionSeconds) {}

void TTrendStore::AddSample(const TTrendSample& sample) {
    if (!std::isfinite(sample.Time)) return;
    TTrendSample kept = sample;
    // For example, with a latest time of 100.5, a sample at 99.0 is stored at 100.5.
    if (!Empty() && kept.Time < FLast.Time) kept.Time = FLast.Time;
    FRecent.push_back(kept);
    FLast = kept;
    ++FRevision;
    for (int i = 0; i < ThinPerSample; ++i) ThinOldest();
}

// Turns the oldest second of the recent samples into one bucket once the whole
// second lies further back than the full-resolution span.
void TTrendStore::ThinOldest() {
    if (FRecent.empty()) return;
    const double second = std::floor(FRecent.front().Time);
    // For example, with a span of 3600 and a latest time of 7200.4, the threshold is 3600.4:
    // second 3599 ends at 3600 and is thinned, while second 3600 is not. An infinite span never
    // thins.
    if (!(second + 1.0 <= FLast.Time - FFullResolution)) return;

    TBucket bucket;
    bucket.Second = second;
    for (auto& e : bucket.Channels) e = TExtremes{NaN, NaN, 0.0F, 0.0F};
    while (!FRecent.empty() && std::floor(FRecent.front().Time) == second) {
        const TTrendSample& s = FRecent.front();
        // The sample's offset within its second, from 0 to below 1.
        const auto at = static_cast<float>(s.Time - second);
        for (int c = 0; c < TrendChannelCount; ++c) {
            const TTrendChannel channel = TrendChannels[c];
            const double v = PlottedValue(ChannelValue(s, channel), channel);
            // A channel with no finite value in the second keeps NaN for both ends and 0 for both
            // offsets, so both of its points are gaps.
            if (std::isnan(v)) continue;
            TExtremes& e = bucket.Channels[c];
            // NaN compares false, so the first value fills both ends.
            if (!(v >= e.Low)) {
                e.Low = v;
                e.LowAt = at;
            }
            if (!(v <= e.High)) {
                e.High = v;
                e.HighAt = at;
            }
        }
        FRecent.pop_front();
    }
    FBuckets.push_back(bucket);
}

void TTrendStore::AddMark(double time, TTrendMarkKind kind, std::string text) {
    if (!std::isfinite(time)) return;
    const auto at = std::upper_bound(FMarks.begin(), FMarks.end(), time,
                                     [](double t, const TTrendMark& m) { return t < m.Time; });
    // upper_bound puts the new mark after any mark with the same time, so marks at one time stay
    // in the order they were added.
    FMarks.insert(at, TTrendMark{time, kind, std::move(text)});
    ++FRevision;
}

void TTrendStore::DropAfter(double time, std::size_t marks) {
    while (!FRecent.empty() && FRecent.back().Time > time) FRecent.pop_back();
    while (!FBuckets.empty() && FBuckets.back().Second > time) FBuckets.pop_back();
    // marks is a count, not a time: a kept mark may lie after time.
    if (FMarks.size() > marks) FMarks.resize(marks);
    if (!FRecent.empty()) {
        FLast = FRecent.back();
    } else if (FBuckets.empty()) {
        FLast = TTrendSample{};
    } else {
        // With only buckets left, FLast keeps its other fields and only its time is cut back, so
        // later samples are still held at or after it.
        FLast.Time = std::min(FLast.Time, time);
    }
    ++FRevision;
    // Generation grows because points a viewer has already seen may be gone.
    ++FGeneration;
}

void TTrendStore::Clear() {
    FBuckets.clear();
    FRecent.clear();
    FMarks.clear();
    FLast = TTrendSample{};
    ++FRevision;
    ++FGeneration;
}

double TTrendStore::FirstTime() const {
    // With buckets, the first time is that of the Power channel's earlier extreme, which can lie
    // later than other channels' first points within the same second.
    if (!FBuckets.empty()) return Point(TTrendChannel::Power, 0).Time;
    return FRecent.empty() ? 0.0 : FRecent.front().Time;
}

double TTrendStore::LastTime() const {
    return Empty() ? 0.0 : FLast.Time;
}

TTrendPoint TTrendStore::Point(TTrendChannel channel, std::size_t index) const {
    // Bucket k gives indices 2k and 2k + 1; indices from 2 * bucket count on are recent samples.
    const std::size_t thinned = 2 * FBuckets.size();
    if (index < thinned) {
        const TBucket& b = FBuckets[index / 2];
        const TExtremes& e = b.Channels[static_cast<int>(channel)];
        // The extreme reached earlier in the second comes first; on equal offsets the low comes
        // first.
        const bool lowFirst = e.LowAt <= e.HighAt;
        const bool first = index % 2 == 0;
        if (first == lowFirst) return {b.Second + e.LowAt, e.Low};
        return {b.Second + e.HighAt, e.High};
    }
    const TTrendSample& s = FRecent[index - thinned];
    return {s.Time, PlottedValue(ChannelValue(s, channel), channel)};
}

std::size_t TTrendStore::LowerBound(TTrendChannel channel, double time) const {
    // Point times never decrease: a bucket's two points lie inside its second,
    // and every later point lies after it.
    std::size_t lo = 0;
    std::size_t hi = PointCount();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (Point(channel, mid).Time < time) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

bool TTrendStore::Nearest(TTrendChannel channel, double time, TTrendPoint& point) const {
    const std::size_t count = PointCount();
    if (count == 0) return false;
    std::size_t i = LowerBound(channel, time);
    if (i == count) {
        i = count - 1;
    } else if (i > 0 && time - Point(channel, i - 1).Time <= Point(channel, i).Time - time) {
        --i;
    }
    point = Point(channel, i);
    return true;
}

std::size_t TTrendStore::LowerBoundMark(double time) const {
    const auto at = std::lower_bound(FMarks.begin(), FMarks.end(), time,
                                     [](const TTrendMark& m, double t) { return m.Time < t; });
    return static_cast<std::size_t>(at - FMarks.begin());
}

std::size_t TTrendStore::MemoryBytes() const {
    std::size_t bytes = FBuckets.size() * sizeof(TBucket) + FRecent.size() * sizeof(TTrendSample) +
                        FMarks.capacity() * sizeof(TTrendMark);
    for (const auto& m : FMarks) {
        // A text's heap storage is counted only when its capacity exceeds the string object
        // itself, plus one byte for the terminator.
        if (m.Text.capacity() > sizeof(std::string)) bytes += m.Text.capacity() + 1;
    }
    return bytes;
}

double TimeOfDaySeconds(std::string_view text) {
    const std::int64_t ms = ParseTimeOfDay(text);
    // The integer division drops the milliseconds, leaving whole seconds.
    return ms < 0 ? -1.0 : static_cast<double>(ms / 1000);
}

double TDayUnwrapper::Unwrap(double secondsOfDay) {
    // For example, a reading of 30 after 86000 is more than 12 hours earlier, so a day is added
    // and the result is 86430; a smaller step back stays on the same day.
    if (FPrevious >= 0.0 && secondsOfDay < FPrevious - SecondsPerDay / 2) FDays += 1.0;
    FPrevious = secondsOfDay;
    return FDays * SecondsPerDay + secondsOfDay;
}

double TTrendTimeline::TickTime(std::string_view timeOfDay) {
    const double ofDay = TimeOfDaySeconds(timeOfDay);
    if (ofDay < 0.0) {
        // A reading that is not a time: go on by one tick.
        FTime += FTick;
        return FTime;
    }
    const double second = FDays.Unwrap(ofDay);
    // Each new second starts the count again at zero.
    if (second != FSecond) {
        FSecond = second;
        FTicksInSecond = 0;
    } else {
        ++FTicksInSecond;
    }
    // More ticks than fit in a second stay just inside it.
    FTime = std::min(FSecond + FTicksInSecond * FTick, FSecond + 1.0 - FTick / 10.0);
    return FTime;
}

std::string TrendTimeText(double time, bool tenths) {
    if (!std::isfinite(time)) return "--:--:--";
    double ofDay = std::fmod(time, SecondsPerDay);
    // For example, -10 becomes 86390, shown as 23:59:50.
    if (ofDay < 0.0) ofDay += SecondsPerDay;
    // Tenths are rounded to the nearest tenth; whole seconds are floored with a tolerance of 1e-6,
    // so 59.9999999 shows as 60.
    long long units = tenths ? std::llround(ofDay * 10.0) : static_cast<long long>(std::floor(ofDay + 1e-6));
    const long long perDay = tenths ? 864000 : 86400;
    // Rounding can reach a full day, for example 86399.96, which gives 864000 tenths; this wraps
    // it to 00:00:00.0.
    units %= perDay;
    const long long seconds = tenths ? units / 10 : units;
    const int h = static_cast<int>(seconds / 3600);
    const int m = static_cast<int>(seconds / 60 % 60);
    const int s = static_cast<int>(seconds % 60);
    std::string text = {static_cast<char>('0' + h / 10), static_cast<char>('0' + h % 10), ':',
                        static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10), ':',
                        static_cast<char>('0' + s / 10), static_cast<char>('0' + s % 10)};
    if (tenths) {
        text += '.';
        text += static_cast<char>('0' + units % 10);
    }
    return text;
}
