#include "platform/Clock.h"

namespace {

void AppendTwoDigits(std::string& text, std::int64_t value) {
    text += static_cast<char>('0' + value / 10);
    text += static_cast<char>('0' + value % 10);
}

} // namespace

std::string TimeOfDayText(std::int64_t millisecondsSinceMidnight) {
    constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
    std::int64_t ms = millisecondsSinceMidnight % kDay;
    if (ms < 0) ms += kDay;
    const std::int64_t seconds = ms / 1000;
    std::string text;
    AppendTwoDigits(text, seconds / 3600);
    text += ':';
    AppendTwoDigits(text, seconds / 60 % 60);
    text += ':';
    AppendTwoDigits(text, seconds % 60);
    return text;
}

std::unique_ptr<TTimer> StartTimer(TClock& clock, int intervalMilliseconds, std::function<void()> onTimer) {
    auto timer = clock.CreateTimer();
    timer->SetInterval(intervalMilliseconds);
    timer->SetOnTimer(std::move(onTimer));
    timer->SetEnabled(true);
    return timer;
}
