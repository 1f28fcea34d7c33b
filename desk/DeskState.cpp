// The desk's whole state: taken at a moment when no command waits, and put
// back with everything that shows it.

#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "controls/UMuszr.h"
#include "controls/UpDown.h"
#include "desk/DeskTexts.h"
#include "desk/Main.h"
#include "model/Futas.h"
#include "model/Outputfv.h"
#include "model/Period.h"
#include "model/ReData.h"
#include "platform/NumberFormat.h"
#include "platform/qt/DeskLook.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace {

TMeterState MeterState(const TMuszer* meter) {
    return {meter->Auto(), meter->XExp(), meter->Value()};
}

void SetMeterState(TMuszer* meter, const TMeterState& state) {
    // The manual range's exponent is reached a decade at a time.
    while (meter->XExp() < state.XExp) meter->StepRange(true);
    while (meter->XExp() > state.XExp) meter->StepRange(false);
    meter->SetAuto(state.Auto);
    meter->SetValue(state.Value);
}

} // namespace

TDeskState TForm1::CaptureState() const {
    TDeskState s;
    s.LastState = LastState;
    s.FirstStep = FirstStep;
    s.RhoPrev = RhoPrev;
    s.Rbes = rbes;
    s.RhoTotal = RhoTotal;
    s.SourceNow = SourceNow;
    s.SourcePrev = SourcePrev;
    s.Power0 = power0;
    s.Wcore = wcore;
    s.Tin = tin;
    s.Period = Period;
    s.ModelFault = ModelFault;
    s.InletPosition = UpDown2->Position();
    s.InletText = Edit7->text().toStdString();

    const TCntrlRod* rods[] = {BV1, BV2, ManRod, AutoRod};
    for (int i = 0; i < DeskRodCount; ++i) {
        s.Rods[i] = rods[i]->State();
        s.RodTimers[i] = FDeskClock->Phase(rods[i]->StepTimer());
    }
    s.PrevStatus = {PrevStatusBV1, PrevStatusBV2, PrevStatusMan, PrevStatusAuto};

    s.SourcePos = SourcePos;
    s.SourceIn = SourceIn;
    s.Neues = neues;
    s.SourceInLamp = Shape1->Brush() == DeskColour::Lime;
    s.SourceOutLamp = Shape2->Brush() == DeskColour::Lime;
    s.SourceDrive = FDeskClock->Phase(*Timer2);

    s.PumpOn = PumpOn;
    s.PowerMeter = MeterState(Muszer2);
    s.PeriodMeter = MeterState(Muszer1);
    s.AutoControl = AutoRod->Auto();
    s.SetPointBase = SetPointBase;
    s.SetPoint = SetPoint;
    s.PrevPower = PrevPower;
    s.SetPointPosition = UpDown1->Position();

    s.Tripped = Tripped();
    s.CoolantTripLatch = CoolantTripLatch;

    s.PrevPeriod = PrevPeriod;
    s.HavePrevPower = FHavePrevPower;
    s.FaultsSeen = FFaultsSeen;
    s.FaultShown = FFaultShown;
    s.Faulting = FFaulting;
    s.Ticks = FTicks;
    s.InletLineTick = FInletLineTick;
    s.InletChangeTick = FInletChangeTick;
    s.InletLineValue = FInletLineValue;
    s.InletPendingValue = FInletPendingValue;
    s.InletPending = FInletPending;

    s.DeskMs = FDeskClock->Now();
    s.TimeOfDay = FDeskClock->TimeOfDay();
    // The second's fraction too: the history records a line as each second of
    // the time of day begins, so a desk started from this state must turn its
    // seconds at the same ticks.
    s.TimeOfDayMs = static_cast<int>(FDeskClock->TimeOfDayMilliseconds() % 1000);
    s.Tick = FDeskClock->Phase(*Timer1);
    s.LastRecTime = LastRecTime;
    // The timers' places among themselves, not the clock's running count: a
    // restored desk has new counts and the same order.
    std::vector<DeskClock::TPhase*> running;
    for (DeskClock::TPhase* phase :
         {&s.Tick, &s.SourceDrive, &s.RodTimers[0], &s.RodTimers[1], &s.RodTimers[2], &s.RodTimers[3]})
        if (phase->Enabled && phase->Interval > 0) running.push_back(phase);
    std::sort(running.begin(), running.end(),
              [](const auto* a, const auto* b) { return a->Order < b->Order; });
    for (std::size_t i = 0; i < running.size(); ++i) running[i]->Order = i;

    s.MessageLines = static_cast<std::size_t>(Memo1->document()->blockCount());
    s.HistoryRecords = HistoryList.size();
    s.TrendMarks = FTrends.Marks().size();
    s.TrendsEmpty = FTrends.Empty();
    s.TrendTime = FTrends.LastTime();
    s.TrendTimeline = FTrendTime;
    return s;
}

void TForm1::RestoreState(const TDeskState& s) {
    // ---- The record of the run, back to where it stood ----
    QTextDocument* document = Memo1->document();
    if (s.MessageLines >= 1 && static_cast<int>(s.MessageLines) < document->blockCount()) {
        QTextCursor cursor(document->findBlockByNumber(static_cast<int>(s.MessageLines) - 1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
    }
    if (s.HistoryRecords < HistoryList.size()) HistoryList.resize(s.HistoryRecords);
    if (s.TrendsEmpty)
        FTrends.Clear();
    else
        FTrends.DropAfter(s.TrendTime, s.TrendMarks);
    FTrendTime = s.TrendTimeline;
    LastRecTime = s.LastRecTime;

    // ---- The model ----
    LastState = s.LastState;
    FirstStep = s.FirstStep;
    RhoPrev = s.RhoPrev;
    rbes = s.Rbes;
    RhoTotal = s.RhoTotal;
    SourceNow = s.SourceNow;
    SourcePrev = s.SourcePrev;
    power0 = s.Power0;
    wcore = s.Wcore;
    tin = s.Tin;
    Period = s.Period;
    ModelFault = s.ModelFault;

    // ---- The desk's own memory ----
    PrevStatusBV1 = s.PrevStatus[DeskRodBV1];
    PrevStatusBV2 = s.PrevStatus[DeskRodBV2];
    PrevStatusMan = s.PrevStatus[DeskRodMan];
    PrevStatusAuto = s.PrevStatus[DeskRodAuto];
    SourcePos = s.SourcePos;
    SourceIn = s.SourceIn;
    neues = s.Neues;
    // A wait begun before belongs to another run: none may take this drive.
    ++FSourceDirection;
    PumpOn = s.PumpOn;
    SetPointBase = s.SetPointBase;
    PrevPower = s.PrevPower;
    CoolantTripLatch = s.CoolantTripLatch;
    PrevPeriod = s.PrevPeriod;
    FHavePrevPower = s.HavePrevPower;
    FFaultsSeen = s.FaultsSeen;
    FFaultShown = s.FaultShown;
    FFaulting = s.Faulting;
    FTicks = s.Ticks;
    FInletLineTick = s.InletLineTick;
    FInletChangeTick = s.InletChangeTick;
    FInletLineValue = s.InletLineValue;
    FInletPendingValue = s.InletPendingValue;
    FInletPending = s.InletPending;

    // ---- The controls, shown as the state has them ----
    TCntrlRod* rods[] = {BV1, BV2, ManRod, AutoRod};
    for (int i = 0; i < DeskRodCount; ++i) rods[i]->SetState(s.Rods[i]);
    Shape1->SetBrush(s.SourceInLamp ? DeskColour::Lime : DeskColour::Black);
    Shape2->SetBrush(s.SourceOutLamp ? DeskColour::Lime : DeskColour::Black);
    ShowPump();
    Button1->setText(DeskText(PumpOn ? TextPumpStop : TextPumpStart));
    SetMeterState(Muszer2, s.PowerMeter);
    ShowRangeMode();
    SetMeterState(Muszer1, s.PeriodMeter);
    if (IsNoPeriod(Period)) Muszer1->SetNoValue(0);
    ShowAutoControl();
    // The set-point's spin box recomputes SetPoint from SetPointBase; the kept
    // value stands after it.
    UpDown1->SetPosition(s.SetPointPosition);
    Edit2Change();
    SetPoint = s.SetPoint;
    UpDown2->SetPosition(s.InletPosition);
    Edit7->setText(QString::fromStdString(s.InletText));
    Edit4->setText(QString::fromStdString(FormatF8_3(LastState[8])));
    Edit5->setText(QString::fromStdString(FormatF8_3(LastState[9])));
    Edit6->setText(QString::fromStdString(FormatF8_3(LastState[10])));
    ScramLight->SetBrush(s.Tripped ? DeskColour::Red : DeskColour::Black);
    BitBtn1->setProperty("Tag", 0);
    BitBtn1->setEnabled(!s.Tripped);
    BitBtn8->setEnabled(s.Tripped);
    BitBtn6->setEnabled(!s.Tripped);
    BitBtn7->setEnabled(!s.Tripped);
    BitBtn2->setEnabled(AutoRod->RodEnabled());

    // ---- Desk time and the timers' phases, in their kept order ----
    std::vector<std::pair<TTimer*, DeskClock::TPhase>> phases = {{Timer1.get(), s.Tick},
                                                                 {Timer2.get(), s.SourceDrive}};
    for (int i = 0; i < DeskRodCount; ++i) phases.emplace_back(&rods[i]->StepTimer(), s.RodTimers[i]);
    FDeskClock->Restore(s.DeskMs, phases);
}
