#include "platform/qt/QtClock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <ctime>
#include <vector>

// What a timer's connection shares with the timer and the clock, so that a
// callback may destroy its own timer and the connection still finds valid state.
struct QtTimerState {
    QTimer* timer = nullptr;
    int interval = 0;
    bool enabled = false;
    bool rearmed = false; // re-armed since its latest tick began
    std::function<void()> onTimer;
};

namespace {

class QtTimer : public TTimer {
public:
    explicit QtTimer(std::vector<std::shared_ptr<QtTimerState>>& running)
        : FState(std::make_shared<QtTimerState>())
        , FRunning(&running) {
        FState->timer = new QTimer();
        FState->timer->setTimerType(Qt::PreciseTimer);
        std::shared_ptr<QtTimerState> state = FState;
        QObject::connect(FState->timer, &QTimer::timeout, [state, &running] {
            // Listed while its callback runs, so that a wait inside can re-arm it.
            state->rearmed = false;
            running.push_back(state);
            std::function<void()> onTimer = state->onTimer;
            if (onTimer) onTimer();
            running.erase(std::find(running.begin(), running.end(), state));
        });
    }
    ~QtTimer() override {
        FState->timer->stop();
        FState->enabled = false;
        // Inside its own callback the QTimer is still delivering its signal.
        if (std::find(FRunning->begin(), FRunning->end(), FState) != FRunning->end())
            FState->timer->deleteLater();
        else
            delete FState->timer;
    }

    void SetInterval(int milliseconds) override {
        FState->interval = milliseconds;
        Apply();
    }
    int Interval() const override { return FState->interval; }
    void SetEnabled(bool enabled) override {
        if (enabled == FState->enabled) return;
        FState->enabled = enabled;
        Apply();
    }
    bool Enabled() const override { return FState->enabled; }
    void SetOnTimer(std::function<void()> onTimer) override { FState->onTimer = std::move(onTimer); }

private:
    void Apply() {
        if (FState->enabled && FState->interval > 0)
            FState->timer->start(FState->interval);
        else
            FState->timer->stop();
    }

    std::shared_ptr<QtTimerState> FState;
    std::vector<std::shared_ptr<QtTimerState>>* FRunning;
};

} // namespace

QtClock::QtClock(QObject* parent)
    : QObject(parent) {
    FSteady.start();
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

QtClock::~QtClock() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

namespace {

// Milliseconds since the epoch. The coarse clock (a few milliseconds' steps)
// costs a fraction of the precise one, and a time of day in whole seconds
// needs no more.
qint64 NowMilliseconds() {
#ifdef CLOCK_REALTIME_COARSE
    timespec ts{};
    if (clock_gettime(CLOCK_REALTIME_COARSE, &ts) == 0)
        return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
#endif
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

std::string QtClock::TimeOfDay() const {
    const qint64 now = NowMilliseconds();
    const qint64 second = now >= 0 ? now / 1000 : (now - 999) / 1000;
    // A change of the offset (summer time) falls on a whole second, so the
    // offset of any moment in a second holds for all of it.
    if (second != FOffsetSecond) {
        FOffsetSecond = second;
        FOffsetMs = static_cast<std::int64_t>(QDateTime::fromMSecsSinceEpoch(now).offsetFromUtc()) * 1000;
    }
    return TimeOfDayText(now + FOffsetMs);
}

std::int64_t QtClock::TimeOfDayMilliseconds() const {
    const qint64 now = NowMilliseconds();
    const qint64 offset = static_cast<qint64>(QDateTime::fromMSecsSinceEpoch(now).offsetFromUtc()) * 1000;
    constexpr qint64 kDay = 24LL * 60 * 60 * 1000;
    const qint64 ms = (now + offset) % kDay;
    return ms < 0 ? ms + kDay : ms;
}

std::int64_t QtClock::SteadyMilliseconds() const {
    return FSteady.elapsed();
}

std::unique_ptr<TTimer> QtClock::CreateTimer() {
    return std::make_unique<QtTimer>(FRunning);
}

bool QtClock::Quitting() const {
    return FQuitting || QCoreApplication::closingDown();
}

bool QtClock::eventFilter(QObject* watched, QEvent* event) {
    // A quit request may be refused (a window that will not close); handle it
    // here first to learn whether the application accepted it.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && !FQuitting) {
        event->accept();
        const bool handled = watched->event(event);
        if (handled && event->isAccepted()) FQuitting = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

TWaitResult QtClock::WaitWhile(const std::function<bool()>& condition, std::int64_t limitMilliseconds) {
    const std::int64_t limit = std::max<std::int64_t>(limitMilliseconds, 0);
    QElapsedTimer elapsed;
    elapsed.start();
    // Wakes the event loop at the limit even when nothing else happens.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    wake.start(static_cast<int>(std::min<std::int64_t>(limit, INT_MAX)));
    // Qt does not deliver a timer inside its own handler; a wait inside timer
    // callbacks re-arms those timers under new ids so that their next ticks
    // come inside the wait, as the desk's nested waits need. Their periods
    // restart from now.
    for (const auto& state : FRunning) {
        if (state->rearmed || !state->enabled || state->interval <= 0) continue;
        state->timer->start(state->interval);
        state->rearmed = true;
    }
    for (;;) {
        if (Quitting()) return TWaitResult::Quitting;
        if (!condition()) return TWaitResult::Ended;
        if (elapsed.elapsed() >= limit) return TWaitResult::TimedOut;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
