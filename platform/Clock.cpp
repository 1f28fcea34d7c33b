/*
 * Shared clock helpers: fold a millisecond count into one day, convert it to and from "hh:mm:ss",
 * and make a started timer; TimeOfDayText folds first, so its hours stay in 0..23.
 */
#include "platform/Clock.h"

namespace {

// The value must lie in 0..99, which hours, minutes and seconds of one day always do.
void PutTwoDigits(char* at, std::int64_t value) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
}

} // namespace

std::int64_t DayMilliseconds(std::int64_t millisecondsSinceMidnight) {
    constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
    // C++ % keeps the dividend's sign, so -1000 stays -1000 here and the next line adds a day,
    // giving 86,399,000.
    const std::int64_t ms = millisecondsSinceMidnight % kDay;
    return ms < 0 ? ms + kDay : ms;
}

std::int64_t ParseTimeOfDay(std::string_view text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return -1;
    for (int i : {0, 1, 3, 4, 6, 7})
        if (text[i] < '0' || text[i] > '9') return -1;
    const auto two = [&](int i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
    const int h = two(0), m = two(3), s = two(6);
    if (h > 23 || m > 59 || s > 59) return -1;
    // "12:34:56" gives ((12*60+34)*60+56)*1000 = 45,296,000.
    return ((h * 60LL + m) * 60 + s) * 1000;
}

std::string TimeOfDayText(std::int64_t millisecondsSinceMidnight) {
    const std::int64_t seconds = DayMilliseconds(millisecondsSinceMidnight) / 1000;
    // Filled in place: the history asks for it a thousand times a second.
    std::string text = "00:00:00";
    PutTwoDigits(&text[0], seconds / 3600);
    PutTwoDigits(&text[3], seconds / 60 % 60);
    PutTwoDigits(&text[6], seconds % 60);
    return text;
}

std::unique_ptr<TTimer> StartTimer(TClock& clock, int intervalMilliseconds, std::function<void()> onTimer) {
    auto timer = clock.CreateTimer();
    timer->SetInterval(intervalMilliseconds);
    timer->SetOnTimer(std::move(onTimer));
    // Enabled last, so the first period starts with interval and callback already in place.
    timer->SetEnabled(true);
    return timer;
}
