#pragma once
// The soak's random operator: decides from what the desk shows and from the
// soak's seed what to do next and when, mostly what a student on the way to
// a chosen power would do, often something at random, now and then a short
// sequence whose second step falls inside the wait of the first.

#include "deskrun/SoakParts.h"
#include "script/DeskScript.h"

#include <cstdint>
#include <functional>

class TActionQueue;
class TForm1;
class DeskClock;

class TSoakOperator {
public:
    // doAction carries an action out when its time comes, on the queue;
    // nothing is planned at or after endMs.
    TSoakOperator(TForm1& desk, const DeskClock& clock, TActionQueue& queue, TRandom& random,
                  std::int64_t endMs, std::function<void(const TScriptAction&)> doAction)
        : FDesk(&desk)
        , FClock(&clock)
        , FQueue(&queue)
        , FRandom(random)
        , FEndMs(endMs)
        , FDo(std::move(doAction)) {}

    // How often in a hundred plans the operator changes desk time instead.
    void SetDeskTimePercent(int percent) { FDeskTimePercent = percent; }

    // A power to reach, from 10 mW to 900 kW.
    void NewGoal();
    // Decides what the operator does next, from what the desk shows now, and
    // when to decide again.
    void Plan();

    // An action of a kind, and a click on a rod's button, at no time yet.
    static TScriptAction Make(TActionKind kind);
    static TScriptAction RodClick(TRodName rod, bool up);

private:
    void At(std::int64_t timeMs, TScriptAction a);
    void Purposeful(std::int64_t now);
    void AtRandom(std::int64_t now);
    void Scenario(std::int64_t now);
    void DeskTimeAction(std::int64_t now);

    TForm1* FDesk;
    const DeskClock* FClock;
    TActionQueue* FQueue;
    TRandom& FRandom;
    const std::int64_t FEndMs;
    std::function<void(const TScriptAction&)> FDo;
    double FGoalPower = 1.0;
    int FDeskTimePercent = 0;
};
