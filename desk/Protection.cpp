// The protection logic: the interlocks of every tick, the trips, the SCRAM
// routine and the reset.

#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "controls/UMuszr.h"
#include "desk/AccessTexts.h"
#include "desk/DeskAccessible.h"
#include "desk/Main.h"
#include "lessons/LessonTexts.h"
#include "model/Futas.h"
#include "model/ReData.h"
#include "platform/TextToNumber.h"
#include "platform/qt/DeskLook.h"
#include "results/ResultsTexts.h"
#include "texts/LangText.h"
#include "texts/qt/DeskText.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

// The message of each SCRAM reason: 0 hand, 1 period, 2 coolant, 3 overload.
constexpr int ReasonText[] = {TextScramByHand, TextScramPeriod, TextScramCoolant, TextScramOverload};

// The rods are down 0.3 s after a SCRAM; the reset gives up long after.
constexpr std::int64_t ResetWaitLimitMs = 10'000;

// The manual range overloads above this mantissa.
constexpr double OverloadMant = 11.0;

} // namespace

bool TForm1::Tripped() const {
    return ScramLight->Brush() == DeskColour::Red;
}

void TForm1::Interlocks() {
    const double p = LastState[1];
    const bool withdrawPermit = (p > 0.001 || SourcePos == 0) && !Tripped();

    BitBtn1->setEnabled(!Tripped());
    BitBtn8->setEnabled(Tripped());
    BitBtn6->setEnabled(!Tripped());
    BitBtn7->setEnabled(!Tripped());

    BV1->SetRodEnabled((withdrawPermit && BV2->Status() != 1) || BV1->Status() == 2);
    BV2->SetRodEnabled((withdrawPermit && BV1->Status() != 1) || BV2->Status() == 2);

    const bool controlRods = withdrawPermit && BV1->Status() == 2 && BV2->Status() == 2;
    ManRod->SetRodEnabled(controlRods);
    AutoRod->SetRodEnabled(controlRods);
    // Control that has lost its rod is off, with its line and captions, not
    // left on to resume later toward an old set-point.
    if (!controlRods && AutoRod->Auto()) BitBtn2Click();
    BitBtn2->setEnabled(AutoRod->RodEnabled());
}

void TForm1::StartRange() {
    // Before the first step power0 is the data file's start power.
    const double p = power0;
    if (!(p > OverloadMant) || !std::isfinite(p)) return;
    // Mantissa 1 to 10: 100 kW shows as 1 at exponent 5.
    const int decade = static_cast<int>(std::floor(std::log10(p)));
    for (int i = 0; i < decade; ++i) Muszer2->StepRange(true);
    Muszer2->SetValue(p);
}

void TForm1::OverloadTrip() {
    if (Muszer2->Auto()) return;
    // The protection's own channel: the true power in the meter's range,
    // whatever a failed meter shows.
    const double p = LastState[1];
    const double mant =
        !FaultParts.PowerMeter ? Muszer2->Mant() : (p == 0 ? 0.0 : p / std::pow(10.0, Muszer2->XExp()));
    if (mant > OverloadMant) Trip(3);
}

void TForm1::CoolantTrip() {
    if (LastState[10] > 80.0) {
        if (!CoolantTripLatch) {
            CoolantTripLatch = true;
            Trip(2);
        }
    } else {
        CoolantTripLatch = false;
    }
}

void TForm1::Trip(int reason) {
    // One SCRAM per trip: while the lamp is red a condition that holds
    // starts no new SCRAM and writes no line; after the reset it trips once.
    if (Tripped()) return;
    AssessmentEvent(reason == 0 ? TCriterionEvent::Scram : TCriterionEvent::Trip);
    BitBtn1->setProperty("Tag", reason);
    DoScram();
}

void TForm1::BitBtn1Click() {
    if (FrozenRefuses()) return;
    Trip(0);
}

void TForm1::DoScram() {
    const int reason = BitBtn1->property("Tag").toInt();
    BitBtn1->setProperty("Tag", 0);
    for (TCntrlRod* rod : findChildren<TCntrlRod*>()) rod->SetScram(true);
    // The handler itself, not a click: the AUTO button may be disabled now.
    if (AutoRod->Auto()) BitBtn2Click();
    ScramLight->SetBrush(DeskColour::Red);
    AnnounceToReader(*this, ScramLight->accessibleName() + QStringLiteral(": ") + DeskText(AccLit));
    // The reason at the trip's own time, before the source's withdrawal:
    // the record puts the cause before its effects, and a results file
    // written while the source goes out has it.
    if (reason >= 0 && reason < static_cast<int>(std::size(ReasonText)))
        AddMessage(DeskText(ReasonText[reason]), TTrendMarkKind::Trip);
    BitBtn7Click(false);
}

void TForm1::BitBtn8Click() {
    if (FrozenRefuses()) return;
    // A rod stuck out can never come down: the reset says so at once.
    for (const TCntrlRod* rod : {BV1, BV2, ManRod, AutoRod}) {
        if (rod->Stuck() && rod->Position() > 0) {
            AddMessage(DeskText(TextResetRefused), TTrendMarkKind::Other);
            return;
        }
    }
    const auto rodDown = [](const TCntrlRod* rod) {
        const std::optional<std::int32_t> position = TextToInt(rod->Edit1->text().toStdString());
        return position && *position == 0;
    };
    ++FWaitsRunning;
    FResetWaiting = true;
    const TWaitResult result = FClock.WaitWhile(
        [&] { return !(rodDown(BV1) && rodDown(BV2) && rodDown(ManRod) && rodDown(AutoRod)); },
        ResetWaitLimitMs);
    FResetWaiting = false;
    --FWaitsRunning;
    // A reset that could not see every rod down leaves the desk tripped.
    if (result != TWaitResult::Ended) return;
    // The reset clears the coolant latch: a coolant still above 80 degC
    // trips again at the next tick instead of running on with no trip.
    CoolantTripLatch = false;
    ScramLight->SetBrush(DeskColour::Black);
    AddMessage(DeskText(TextScramReset), TTrendMarkKind::Reset);
}
