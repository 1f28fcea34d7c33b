/*
 * Paces virtual desk time after the wall clock, scaled by the rate and measured from a pair of
 * bases. Rebase resets both bases whenever the rate or the freeze changes, so the pace already run
 * is kept. The Qt event loop runs between steps.
 */
#include "deskrun/DeskPacer.h"

#include "platform/VirtualClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>

TDeskPacer::TDeskPacer(VirtualClock& clock, double rate)
    : FClock(clock)
    , FRate(rate) {
    FWall.start();
    Rebase();
}

void TDeskPacer::Rebase() {
    FWallBase = Wall();
    FDeskBase = FClock.Now();
}

std::int64_t TDeskPacer::DueNow() const {
    if (FFrozen) return FDeskBase;
    // For example, with a desk base of 10,000, 500 wall ms since the base and rate 2, due is
    // 11,000. While frozen, due stays at the base, so Advance only serves events in 5 ms slices.
    return FDeskBase + static_cast<std::int64_t>(std::floor(static_cast<double>(Wall() - FWallBase) * FRate));
}

void TDeskPacer::Advance(std::int64_t milliseconds) {
    const std::int64_t target = FClock.Now() + milliseconds;
    QEventLoop loop;
    QTimer slice;
    slice.setSingleShot(true);
    QObject::connect(&slice, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (!FStopped && FClock.Now() < target) {
        // Serves the class link (and everything else) for a few wall ms.
        slice.start(5);
        loop.exec();
        const std::int64_t due = std::min(target, DueNow());
        while (!FStopped && due > FClock.Now()) {
            // A catch-up of 2,500 ms runs as steps of 1,000, 1,000 and 500, with events served
            // between the steps.
            FClock.Advance(std::min(due - FClock.Now(), CatchUpMs));
            if (due > FClock.Now()) QCoreApplication::processEvents();
        }
    }
}

std::string TDeskPacer::Freeze(bool frozen) {
    if (frozen == FFrozen) return {};
    // From now: a frozen desk stands at the desk time it has.
    Rebase();
    FFrozen = frozen;
    return {};
}

std::string TDeskPacer::SetRate(double rate) {
    if (!(rate > 0) || !std::isfinite(rate)) return "a rate above 0 is needed";
    Rebase();
    FRate = rate;
    return {};
}
