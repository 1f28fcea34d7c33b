#include "platform/Clock.h"

namespace {

void PutTwoDigits(char* at, std::int64_t value) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
}

} // namespace

std::int64_t DayMilliseconds(std::int64_t millisecondsSinceMidnight) {
    constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
    const std::int64_t ms = millisecondsSinceMidnight % kDay;
    return ms < 0 ? ms + kDay : ms;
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
    timer->SetEnabled(true);
    return timer;
}
