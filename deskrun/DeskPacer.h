#pragma once
// desk-run in a class: desk time paced against the wall clock at the desk's
// rate (1 desk second a wall second at rate 1), frozen when the station says
// so, with the Qt event loop served between steps so that the class link
// runs. A wait inside the desk (the source drive) runs ahead in virtual time;
// the pacer then lets the wall clock catch up before time moves on.

#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <string>

class VirtualClock;

class TDeskPacer {
public:
    TDeskPacer(VirtualClock& clock, double rate);

    // Moves desk time on by milliseconds, paced; returns early when Stop().
    void Advance(std::int64_t milliseconds);
    // Empty when done (the class's commands' form).
    std::string Freeze(bool frozen);
    std::string SetRate(double rate);
    void Stop() { FStopped = true; }
    double Rate() const { return FRate; }
    bool Frozen() const { return FFrozen; }
    // The wall clock in ms (tests stand in for it); empty: the machine's.
    std::function<std::int64_t()> WallMs;
    // A desk behind its pace (short of CPU) catches up at most this much desk
    // time between two turns of the event loop, so that its class link is
    // read and its commands acted on meanwhile.
    static constexpr std::int64_t CatchUpMs = 1000;

private:
    // Desk time (virtual ms) that the wall clock has reached.
    std::int64_t DueNow() const;
    std::int64_t Wall() const { return WallMs ? WallMs() : FWall.elapsed(); }
    void Rebase();

    VirtualClock& FClock;
    double FRate;
    bool FFrozen = false;
    bool FStopped = false;
    QElapsedTimer FWall;
    std::int64_t FWallBase = 0, FDeskBase = 0;
};
