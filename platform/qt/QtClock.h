#pragma once
// The program's clock: precise QTimers on the Qt event loop. Create it after
// the QCoreApplication (or QApplication), on the GUI thread.

#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

struct QtTimerState;

class QtClock : public QObject, public TClock {
    Q_OBJECT
public:
    explicit QtClock(QObject* parent = nullptr);
    ~QtClock() override;

    std::string TimeOfDay() const override;
    std::int64_t TimeOfDayMilliseconds() const override;
    std::int64_t SteadyMilliseconds() const override;
    std::unique_ptr<TTimer> CreateTimer() override;
    // Runs the event loop while condition() holds; also ends when the
    // application accepts a request to quit (then every later wait returns
    // Quitting at once, so nested waits unwind).
    TWaitResult WaitWhile(const std::function<bool()>& condition, std::int64_t limitMilliseconds) override;

    bool Quitting() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FQuitting = false;
    QElapsedTimer FSteady;
    // The local time's offset from UTC, looked up once per second of UTC:
    // the lookup takes microseconds, and the history asks a thousand times a second.
    mutable std::int64_t FOffsetSecond = INT64_MIN;
    mutable std::int64_t FOffsetMs = 0;
    // Timers whose callbacks are running, innermost last.
    std::vector<std::shared_ptr<QtTimerState>> FRunning;
};
