#include "deskrun/SoakOperator.h"

#include "controls/CntRod.h"
#include "controls/UMuszr.h"
#include "desk/Main.h"
#include "deskrun/DeskDriver.h"
#include "model/Futas.h"
#include "model/Period.h"
#include "model/ReData.h"
#include "platform/DeskClock.h"

#include <cmath>

void TSoakOperator::At(std::int64_t timeMs, TScriptAction a) {
    if (timeMs >= FEndMs) return;
    a.TimeMs = timeMs;
    FQueue->At(timeMs, [this, a] { FDo(a); });
}

TScriptAction TSoakOperator::Make(TActionKind kind) {
    TScriptAction a;
    a.Kind = kind;
    return a;
}

TScriptAction TSoakOperator::RodClick(TRodName rod, bool up) {
    TScriptAction a = Make(TActionKind::Rod);
    a.Rod = rod;
    a.Up = up;
    return a;
}

void TSoakOperator::Plan() {
    const std::int64_t now = FClock->Now();
    const int pick = static_cast<int>(FRandom.Between(1, 100));
    if (FDesk->Tripped() && FRandom.Chance(70))
        At(now + FRandom.Between(200, 10'000), Make(TActionKind::Reset));
    else if (FDeskTimePercent > 0 && FRandom.Chance(FDeskTimePercent))
        DeskTimeAction(now);
    else if (pick <= 82)
        Purposeful(now);
    else if (pick <= 96)
        AtRandom(now);
    else
        Scenario(now);
    // Mostly busy, sometimes a long quiet spell in which the reactor settles.
    const std::int64_t next =
        FRandom.Chance(4) ? FRandom.Between(30'000, 300'000) : FRandom.Between(200, 15'000);
    if (now + next < FEndMs) FQueue->At(now + next, [this] { Plan(); });
}

void TSoakOperator::NewGoal() {
    FGoalPower = static_cast<double>(FRandom.Between(1, 9)) * std::pow(10.0, FRandom.Between(-2, 5));
}

void TSoakOperator::Purposeful(std::int64_t now) {
    TForm1& d = *FDesk;
    const double p = LastState[1];
    const auto held = [&](TRodName rod, bool up, std::int64_t count) {
        for (std::int64_t k = 0; k < count; ++k) At(now + k * RodRepeatMs, RodClick(rod, up));
    };
    if (d.SourcePos > 0 && p <= 0.001) {
        At(now, Make(TActionKind::SourceIn));
    } else if (d.BV1->Status() != 2) {
        At(now, RodClick(TRodName::BV1, true));
    } else if (d.BV2->Status() != 2) {
        At(now, RodClick(TRodName::BV2, true));
    } else if (!d.Muszer2->Auto() && d.Muszer2->Mant() > 8.0) {
        At(now, Make(FRandom.Chance(50) ? TActionKind::RangeAuto : TActionKind::RangeUp));
    } else if (p < FGoalPower) {
        // Up once the period has settled or there is none (a hasty
        // student now and then does not wait), in long pulls far from
        // critical and short ones near it; the regulating rod once the
        // manual one is out.
        if (IsNoPeriod(Period) || Period > 40.0 || FRandom.Chance(5)) {
            const bool manOut = d.ManRod->Position() >= 600;
            const int position = manOut ? d.AutoRod->Position() : d.ManRod->Position();
            const std::int64_t count = position < 400 ? FRandom.Between(20, 100) : FRandom.Between(5, 20);
            if (!manOut || !d.AutoRod->Auto()) held(manOut ? TRodName::Auto : TRodName::Man, true, count);
        }
    } else if (!d.AutoRod->Auto()) {
        if (FRandom.Chance(70))
            At(now, Make(TActionKind::Auto));
        else
            held(TRodName::Man, false, FRandom.Between(5, 40));
    } else {
        switch (FRandom.Between(0, 4)) {
        case 0: {
            TScriptAction a = Make(TActionKind::SetPoint);
            a.Position = static_cast<int>(FRandom.Between(0, 100));
            At(now, a);
            break;
        }
        case 1: {
            TScriptAction a = Make(TActionKind::Inlet);
            a.Position = static_cast<int>(FRandom.Between(200, 600));
            At(now, a);
            break;
        }
        case 2:
            At(now, Make(TActionKind::Pump));
            break;
        default:
            NewGoal();
            if (FRandom.Chance(50)) At(now, Make(TActionKind::Auto));
            break;
        }
    }
}

void TSoakOperator::AtRandom(std::int64_t now) {
    const int pick = static_cast<int>(FRandom.Between(1, 100));
    if (pick <= 30) {
        constexpr TRodName rods[] = {TRodName::BV1, TRodName::BV2, TRodName::Man, TRodName::Auto};
        const TRodName rod = rods[FRandom.Between(0, 3)];
        const bool up = FRandom.Chance(60);
        const std::int64_t count = rod == TRodName::BV1 || rod == TRodName::BV2 ? 1 : FRandom.Between(1, 150);
        for (std::int64_t k = 0; k < count; ++k) At(now + k * RodRepeatMs, RodClick(rod, up));
    } else if (pick <= 42) {
        At(now, Make(FRandom.Chance(75) ? TActionKind::SourceIn : TActionKind::SourceOut));
    } else if (pick <= 48) {
        At(now, Make(TActionKind::Pump));
    } else if (pick <= 58) {
        constexpr TActionKind range[] = {TActionKind::RangeAuto, TActionKind::RangeAuto,
                                         TActionKind::RangeDown, TActionKind::RangeUp};
        At(now, Make(range[FRandom.Between(0, 3)]));
    } else if (pick <= 66) {
        At(now, Make(TActionKind::Auto));
    } else if (pick <= 72) {
        TScriptAction a = Make(TActionKind::SetPoint);
        a.Position = static_cast<int>(FRandom.Between(0, 100));
        At(now, a);
    } else if (pick <= 80) {
        TScriptAction a = Make(TActionKind::Inlet);
        a.Position = static_cast<int>(FRandom.Between(200, 600));
        At(now, a);
    } else if (pick <= 81) {
        At(now, Make(TActionKind::Scram));
    } else if (pick <= 89) {
        TScriptAction a = Make(TActionKind::Close);
        a.Answer = TCloseAnswer::Cancel;
        At(now, a);
    } else {
        // Hot running: the pump off and the inlet at its top, so the
        // coolant can pass its trip at a high power.
        if (PumpOn) At(now, Make(TActionKind::Pump));
        TScriptAction a = Make(TActionKind::Inlet);
        a.Position = 600;
        At(now + 100, a);
        FGoalPower = 9e4;
    }
}

// Desk time: a rate, a freeze of a few wall-clock seconds, or a backtrack
// to a moment up to ten minutes back.
void TSoakOperator::DeskTimeAction(std::int64_t now) {
    TScriptAction a;
    switch (FRandom.Between(0, 2)) {
    case 0:
        a = Make(TActionKind::Rate);
        a.Position = DeskClock::Rates[FRandom.Between(0, std::size(DeskClock::Rates) - 1)];
        break;
    case 1:
        a = Make(TActionKind::Freeze);
        a.Ms = FRandom.Between(100, 20'000);
        break;
    default: {
        a = Make(TActionKind::Backtrack);
        a.Ms = DayMilliseconds(FClock->TimeOfDayMilliseconds() - FRandom.Between(1'000, 600'000));
        break;
    }
    }
    At(now, a);
}

// Short sequences whose second step falls inside the wait of the first.
void TSoakOperator::Scenario(std::int64_t now) {
    const auto soon = [&] { return now + FRandom.Between(0, 2'900); };
    switch (FRandom.Between(0, 5)) {
    case 0: // source in, then out before it is in
        At(now, Make(TActionKind::SourceIn));
        At(soon(), Make(TActionKind::SourceOut));
        break;
    case 1: // source out, then in before it is out
        At(now, Make(TActionKind::SourceOut));
        At(soon(), Make(TActionKind::SourceIn));
        break;
    case 2: // source in, then a SCRAM
        At(now, Make(TActionKind::SourceIn));
        At(soon(), Make(TActionKind::Scram));
        break;
    case 3: { // a SCRAM with the source in, a reset and the source in again while it waits
        At(now, Make(TActionKind::Scram));
        const std::int64_t reset = now + FRandom.Between(150, 1'200);
        At(reset, Make(TActionKind::Reset));
        At(reset + FRandom.Between(100, 1'200), Make(TActionKind::SourceIn));
        break;
    }
    case 4: { // the close request while a command waits
        At(now, Make(FDesk->SourcePos > 0 ? TActionKind::SourceIn : TActionKind::SourceOut));
        TScriptAction close = Make(TActionKind::Close);
        close.Answer = TCloseAnswer::Cancel;
        At(soon(), close);
        break;
    }
    default: // the same source button twice
        At(now, Make(TActionKind::SourceIn));
        At(soon(), Make(TActionKind::SourceIn));
        break;
    }
}
