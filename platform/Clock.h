#pragma once
// The one owner of time: time of day, timers, and "wait while a condition
// holds, serving events". The program runs on the Qt event loop (QtClock);
// tests run in virtual time (VirtualClock), where nothing depends on the wall.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// A repeating timer made by a clock. Its callback runs on the clock's thread
// every Interval() milliseconds while Enabled(). A callback that waits (through
// TClock::WaitWhile) lets every due timer fire inside it, itself included, so a
// handler that waits sees further ticks nested inside it. A timer must not
// outlive the clock that made it; it may be destroyed inside its own callback.
class TTimer {
public:
    virtual ~TTimer() = default;

    // Interval in milliseconds. Changing it while enabled restarts the period
    // from now. An interval of 0 or less never fires.
    virtual void SetInterval(int milliseconds) = 0;
    virtual int Interval() const = 0;

    // Enabling starts the period from now; enabling an enabled timer changes
    // nothing. Disabling stops it until it is enabled again.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;

    // The function run at every tick; an empty function makes ticks do nothing.
    virtual void SetOnTimer(std::function<void()> onTimer) = 0;

    void Start() { SetEnabled(true); }
    void Stop() { SetEnabled(false); }
};

// How a wait ended.
enum class TWaitResult {
    Ended,    // the condition became false
    TimedOut, // the time limit ran out while the condition still held
    Quitting, // the application is quitting
};

class TClock {
public:
    virtual ~TClock() = default;

    // The time of day as 24-hour "hh:mm:ss", zero-padded, whatever the locale.
    virtual std::string TimeOfDay() const = 0;

    // The same time of day as milliseconds since midnight.
    virtual std::int64_t TimeOfDayMilliseconds() const = 0;

    // A count of milliseconds that only grows, for measuring how much time
    // passed between two readings (its zero means nothing); unlike the time
    // of day it never jumps with a change of the local time.
    virtual std::int64_t SteadyMilliseconds() const = 0;

    // A new timer, disabled, with an interval of 0 and no callback.
    virtual std::unique_ptr<TTimer> CreateTimer() = 0;

    // Serves events (timers fire) while condition() is true. The condition is
    // tested first and after every event served. limitMilliseconds bounds the
    // wait: when it has passed, the wait returns TimedOut even though the
    // condition still holds, so a wait that can no longer end gets out.
    virtual TWaitResult WaitWhile(const std::function<bool()>& condition, std::int64_t limitMilliseconds) = 0;

    // True once the application is quitting: waits return Quitting and no
    // timer fires any more.
    virtual bool Quitting() const { return false; }
};

// A time of day in milliseconds since midnight taken modulo one day, in
// 0 .. one day - 1 (negative values count back from midnight).
std::int64_t DayMilliseconds(std::int64_t millisecondsSinceMidnight);

// "hh:mm:ss" (24-hour, two digits each) to milliseconds since midnight; -1
// when it is not a time of day.
std::int64_t ParseTimeOfDay(std::string_view text);

// "hh:mm:ss" for a time of day given as milliseconds since midnight (taken
// modulo one day; negative values count back from midnight).
std::string TimeOfDayText(std::int64_t millisecondsSinceMidnight);

// A convenience for owners of one timer: a timer with its interval and
// callback set, enabled.
std::unique_ptr<TTimer> StartTimer(TClock& clock, int intervalMilliseconds, std::function<void()> onTimer);
