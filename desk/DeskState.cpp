// The desk's whole state: taken at a moment when no command waits, and put
// back with everything that shows it. The values go through the state's
// table (desk/StateFields.h): those of a part taken whole (the rods, the
// meters, desk time and the timers, the record of the run) here, every other
// by its own row.

#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "controls/UMuszr.h"
#include "controls/UpDown.h"
#include "desk/DeskTexts.h"
#include "desk/InstructorForm.h"
#include "desk/Main.h"
#include "desk/StateFields.h"
#include "lab/qt/LabForm.h"
#include "lab/qt/MeterForm.h"
#include "model/Futas.h"
#include "model/Outputfv.h"
#include "model/Period.h"
#include "model/ReData.h"
#include "platform/NumberFormat.h"
#include "platform/qt/DeskLook.h"
#include "texts/qt/DeskText.h"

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

bool TDeskState::operator==(const TDeskState& other) const {
    for (const TStateField& f : DeskStateFields())
        if (!f.Equal(*this, other)) return false;
    return true;
}

int& TForm1::PrevStatusOf(int rod) {
    int* const status[] = {&PrevStatusBV1, &PrevStatusBV2, &PrevStatusMan, &PrevStatusAuto};
    return *status[rod & 3];
}

TDeskState TForm1::CaptureState() const {
    TDeskState s;
    // ---- The parts taken whole ----
    const TCntrlRod* rods[] = {BV1, BV2, ManRod, AutoRod};
    for (int i = 0; i < DeskRodCount; ++i) {
        s.Rods[i] = rods[i]->State();
        s.RodTimers[i] = FDeskClock->Phase(rods[i]->StepTimer());
    }
    s.PowerMeter = MeterState(Muszer2);
    s.PeriodMeter = MeterState(Muszer1);
    s.SourceDrive = FDeskClock->Phase(*Timer2);

    s.DeskMs = FDeskClock->Now();
    s.TimeOfDay = FDeskClock->TimeOfDay();
    // The second's fraction too: the history records a line as each second of
    // the time of day begins, so a desk started from this state must turn its
    // seconds at the same ticks.
    s.TimeOfDayMs = static_cast<int>(FDeskClock->TimeOfDayMilliseconds() % 1000);
    s.Tick = FDeskClock->Phase(*Timer1);
    // The timers' places among themselves, not the clock's running count: a
    // restored desk has new counts and the same order.
    std::vector<DeskClock::TPhase*> running;
    for (DeskClock::TPhase* phase :
         {&s.Tick, &s.SourceDrive, &s.RodTimers[0], &s.RodTimers[1], &s.RodTimers[2], &s.RodTimers[3]})
        if (phase->Enabled && phase->Interval > 0) running.push_back(phase);
    std::sort(running.begin(), running.end(),
              [](const auto* a, const auto* b) { return a->Order < b->Order; });
    for (std::size_t i = 0; i < running.size(); ++i) running[i]->Order = i;

    // The malfunctions, the lesson's progress and what awaits the student.
    s.Faults = FaultParts;
    for (int i = 0; i < DeskRodCount; ++i) {
        s.RodStuck[i] = rods[i]->Stuck();
        s.RodRunOn[i] = rods[i]->RunOn();
    }
    s.InletSetting = FInletSetting;
    s.LessonPlays = FLesson != nullptr;
    if (FLesson) {
        s.LessonStartMs = FLessonStartMs;
        s.Lesson = FLesson->Progress();
    }
    if (FAssessment) s.Assessment = FAssessment->Assessor.Progress();
    s.Awaiting = FAwaiting;
    s.Warnings = FWarnings;

    s.Records = FRecords.Mark();

    // ---- Every other value, each where the desk keeps it ----
    for (const TStateField& f : DeskStateFields())
        if (f.Capture) f.Capture(*this, s);
    return s;
}

void TForm1::RestoreState(const TDeskState& s) {
    // ---- The record of the run, every kind back to where it stood ----
    // The controls set below are no answer of the student's to a fault: none
    // awaits one until the state's own are back.
    FAwaiting.clear();
    FRecords.CutAt(s.Records);
    ShowMessages();

    const auto restore = [&](int stage) {
        for (const TStateField& f : DeskStateFields())
            if (f.Restore && f.Stage == stage) f.Restore(*this, s);
    };
    // ---- The model and the desk's own memory ----
    restore(0);
    // A wait begun before belongs to another run: none may take this drive.
    ++FSourceDirection;

    // ---- The parts given back whole, then the controls ----
    TCntrlRod* rods[] = {BV1, BV2, ManRod, AutoRod};
    for (int i = 0; i < DeskRodCount; ++i) rods[i]->SetState(s.Rods[i]);
    SetMeterState(Muszer2, s.PowerMeter);
    ShowRangeMode();
    SetMeterState(Muszer1, s.PeriodMeter);
    // The dash for no period, unless a failed meter showed something else.
    if (IsNoPeriod(Period) && !s.Faults.PeriodMeter) Muszer1->SetNoValue(0);
    restore(1);
    restore(2);

    // ---- What shows them ----
    ShowPump();
    Button1->setText(DeskText(PumpOn ? TextPumpStop : TextPumpStart));
    ShowAutoControl();
    Edit4->setText(QString::fromStdString(FormatF8_3(LastState[8])));
    Edit5->setText(QString::fromStdString(FormatF8_3(LastState[9])));
    Edit6->setText(QString::fromStdString(FormatF8_3(LastState[10])));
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

    RestoreProgress(s);
    // The status line shows the restored desk, not the one left.
    FResetWaiting = false;
    FWarnings = s.Warnings;
    ShowStatusLine();
}

void TForm1::RestoreProgress(const TDeskState& s) {
    FaultParts = s.Faults;
    TCntrlRod* rods[] = {BV1, BV2, ManRod, AutoRod};
    for (int i = 0; i < DeskRodCount; ++i) {
        rods[i]->SetStuck(s.RodStuck[i]);
        rods[i]->SetRunOn(s.RodRunOn[i]);
    }
    FInletSetting = s.InletSetting;
    // The lesson plays on from where it stood then; a moment from before it
    // began (or from another lesson) finds it at its beginning, which comes
    // again when desk time reaches it.
    if (FLesson)
        FLesson->SetProgress(s.LessonPlays && s.LessonStartMs == FLessonStartMs ? s.Lesson
                                                                                : TLessonProgress());
    if (FAssessment)
        FAssessment->Assessor.SetProgress(s.LessonPlays && s.LessonStartMs == FLessonStartMs
                                              ? s.Assessment
                                              : std::vector<TCriterionProgress>());
    ShowCriteria();
    FAwaiting = s.Awaiting;
    // The windows that show the run repaint from it: no line or reading of
    // the part taken back stays in sight.
    if (InstructorForm != nullptr) {
        InstructorForm->ShowFaults();
        InstructorForm->Lines->clear();
        for (const std::string& line : FRecords.InstructorLines())
            InstructorForm->AddLine(QString::fromStdString(line));
    }
    if (LabForm != nullptr) LabForm->ShowReadings();
    if (MeterForm != nullptr && MeterForm->isVisible()) MeterForm->ShowReading();
}
