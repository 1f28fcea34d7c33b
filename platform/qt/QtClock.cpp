#include "platform/qt/QtClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

// What a timer's connection shares with the timer, so that a callback may
// destroy its own timer and the connection still finds valid state.
struct TimerState {
    QTimer* timer = nullptr;
    int interval = 0;
    bool enabled = false;
    int depth = 0; // callbacks of this timer now running (nested waits)
    std::function<void()> onTimer;
};

class QtTimer : public TTimer {
public:
    QtTimer()
        : FState(std::make_shared<TimerState>()) {
        FState->timer = new QTimer();
        FState->timer->setTimerType(Qt::PreciseTimer);
        std::shared_ptr<TimerState> state = FState;
        QObject::connect(FState->timer, &QTimer::timeout, [state] {
            // Qt does not deliver a timer inside its own handler; re-arming it
            // under a new id lets a handler that waits see its next ticks, as
            // the desk's nested waits need. The period restarts from now.
            state->timer->start(state->interval);
            std::function<void()> onTimer = state->onTimer;
            ++state->depth;
            if (onTimer) onTimer();
            --state->depth;
        });
    }
    ~QtTimer() override {
        FState->timer->stop();
        if (FState->depth > 0)
            FState->timer->deleteLater(); // destroyed inside its own handler
        else
            delete FState->timer;
    }

    void SetInterval(int milliseconds) override {
        FState->interval = milliseconds;
        Apply(true);
    }
    int Interval() const override { return FState->interval; }
    void SetEnabled(bool enabled) override {
        if (enabled == FState->enabled) return;
        FState->enabled = enabled;
        Apply(true);
    }
    bool Enabled() const override { return FState->enabled; }
    void SetOnTimer(std::function<void()> onTimer) override { FState->onTimer = std::move(onTimer); }

private:
    void Apply(bool restart) {
        if (FState->enabled && FState->interval > 0) {
            if (restart || !FState->timer->isActive()) FState->timer->start(FState->interval);
        } else {
            FState->timer->stop();
        }
    }

    std::shared_ptr<TimerState> FState;
};

} // namespace

QtClock::QtClock(QObject* parent)
    : QObject(parent) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

QtClock::~QtClock() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

std::string QtClock::TimeOfDay() const {
    return TimeOfDayText(QTime::currentTime().msecsSinceStartOfDay());
}

std::unique_ptr<TTimer> QtClock::CreateTimer() {
    return std::make_unique<QtTimer>();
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
    for (;;) {
        if (Quitting()) return TWaitResult::Quitting;
        if (!condition()) return TWaitResult::Ended;
        if (elapsed.elapsed() >= limit) return TWaitResult::TimedOut;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
