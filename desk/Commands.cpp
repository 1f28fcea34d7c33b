// The operator's commands: the source drive, the pump, the power range,
// automatic power control with its set-point, and the inlet temperature.

#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "controls/UMuszr.h"
#include "controls/UpDown.h"
#include "desk/DeskTexts.h"
#include "desk/Main.h"
#include "desk/SetPointText.h"
#include "dialogs/Language.h"
#include "model/Futas.h"
#include "model/ReData.h"
#include "platform/NumberFormat.h"
#include "platform/qt/DeskLook.h"
#include "results/ResultsTexts.h"
#include "texts/LangText.h"
#include "texts/qt/DeskText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A full travel of the source takes 100 steps of 30 ms; a wait gives up far
// later, so that only a clock that has stopped can end it this way.
constexpr std::int64_t SourceWaitLimitMs = 60'000;

} // namespace

bool TForm1::WaitForSource(bool inward) {
    const std::uint64_t direction = FSourceDirection;
    ++FWaitsRunning;
    const TWaitResult result = FClock.WaitWhile(
        [&] { return FSourceDirection == direction && (inward ? SourcePos > 0 : SourcePos < 100); },
        SourceWaitLimitMs);
    --FWaitsRunning;
    return result == TWaitResult::Ended && FSourceDirection == direction;
}

void TForm1::BitBtn6Click() {
    if (FrozenRefuses()) return;
    if (Tripped() || SourcePos <= 0) return;
    // A change of direction supersedes the waits of the other direction.
    if (!SourceIn) ++FSourceDirection;
    SourceIn = true;
    neues = 1;
    AddMessage(DeskText(TextSourceMovingIn));
    Shape2->SetBrush(DeskColour::Black);
    Timer2->SetEnabled(true);
    // Superseded (the drive was sent out meanwhile): the source never came
    // in, so no lamp, no closing line, and neues belongs to the newer command.
    if (!WaitForSource(true)) return;
    Shape1->SetBrush(DeskColour::Lime);
    AddMessage(DeskText(TextSourceIsIn));
    neues = 0;
}

void TForm1::BitBtn7Click(bool fromOperator) {
    if (fromOperator && FrozenRefuses()) return;
    // Out is at 100 with the drive not taking it in: a source-in whose first
    // step has not come yet must still be turned back, or a SCRAM in those
    // 30 ms would leave the tripped desk with its source going in.
    const bool drivingIn = SourceIn && Timer2->Enabled();
    if (SourcePos >= 100 && !drivingIn) return;
    if (SourceIn) ++FSourceDirection;
    SourceIn = false;
    if (fromOperator) AddMessage(DeskText(TextSourceMovingOut));
    Shape1->SetBrush(DeskColour::Black);
    neues = -1;
    Timer2->SetEnabled(SourcePos < 100);
    if (!WaitForSource(false)) return;
    Shape2->SetBrush(DeskColour::Lime);
    if (fromOperator) AddMessage(DeskText(TextSourceIsOut));
    neues = 0;
}

void TForm1::Timer2Timer() {
    // A jammed drive stands halfway until it is freed.
    if (FaultParts.SourceStuck && SourcePos == 50) return;
    if (SourceIn) {
        SourcePos = SourcePos - 1;
        if (SourcePos <= 0) Timer2->SetEnabled(false);
    } else {
        SourcePos = SourcePos + 1;
        if (SourcePos >= 100) Timer2->SetEnabled(false);
    }
}

void TForm1::Button1Click() {
    if (FrozenRefuses()) return;
    // A tripped pump does not start.
    if (!PumpOn && FaultParts.PumpTripped) return;
    SetPump(!PumpOn);
}

void TForm1::SetPump(bool on) {
    PumpOn = on;
    ShowPump();
    AddMessage(DeskText(PumpOn ? TextPumpOn : TextPumpOff));
}

void TForm1::ShowPump() {
    const QColor lamp = PumpOn ? DeskColour::Lime : DeskColour::Red;
    Shape4->SetBrush(lamp);
    SetColour(Label19, QPalette::Window, lamp);
    SetCaption(Label19, DeskText(PumpOn ? TextPumpRunning : TextPumpStopped));
    Label19->move(CenterOffset(Label19, Bevel2) + Bevel2->x(), Label19->y());
    SetColour(Label19, QPalette::WindowText, PumpOn ? DeskColour::Black : DeskColour::White);
}

void TForm1::BitBtn5Click() {
    if (FrozenRefuses()) return;
    Muszer2->SetAuto(!Muszer2->Auto());
    ShowRangeMode();
    if (Muszer2->Auto()) {
        AddMessage(DeskText(TextRangeAutomatic));
    } else {
        AddMessage(DeskText(TextRangeManual));
        AddMessage(DeskText(TextRangeChanged) + QStringLiteral(" E") + QString::number(Muszer2->XExp()));
    }
    Muszer2->SetValue(Muszer2->Value());
}

void TForm1::ShowRangeMode() {
    Edit1->setText(DeskText(Muszer2->Auto() ? TextRangeAutomatic : TextRangeManual));
    BitBtn5->setText(DeskText(Muszer2->Auto() ? TextManualButton : TextAuto));
    BitBtn3->setVisible(!Muszer2->Auto());
    BitBtn4->setVisible(!Muszer2->Auto());
}

void TForm1::BitBtn3Click() {
    if (FrozenRefuses()) return;
    Muszer2->StepRange(false);
    AddMessage(DeskText(TextRangeChanged) + QStringLiteral(" E") + QString::number(Muszer2->XExp()));
}

void TForm1::BitBtn4Click() {
    if (FrozenRefuses()) return;
    Muszer2->StepRange(true);
    AddMessage(DeskText(TextRangeChanged) + QStringLiteral(" E") + QString::number(Muszer2->XExp()));
}

void TForm1::BitBtn2Click() {
    if (FrozenRefuses()) return;
    if (!AutoRod->Auto() && Tripped()) return;
    AutoRod->SetAuto(!AutoRod->Auto());
    if (AutoRod->Auto()) {
        SetPointBase = LastState[1];
        SetPoint = SetPointBase;
    }
    ShowAutoControl();
    AddMessage(DeskText(AutoRod->Auto() ? TextAutoControlOn : TextAutoControlOff));
    Edit2Change();
}

void TForm1::ShowAutoControl() {
    const bool on = AutoRod->Auto();
    AutoRod->SetCaption(DeskText(on ? TextAuto : TextMan));
    BitBtn2->setText(on ? DeskText(TextMan) : DeskText(TextAuto).toUpper());
    SetColour(Edit3, QPalette::Base, on ? DeskColour::White : DeskColour::Grey);
    UpDown1->setEnabled(on);
}

void TForm1::Edit2Change() {
    SetPoint = ((UpDown1->Position() - 50) / 1000.0 + 1) * SetPointBase;
    Edit3->setText(QString::fromStdString(SetPointText(SetPoint)));
}

void TForm1::Edit8Change() {
    Edit7->setText(QString::fromStdString(FormatReal(UpDown2->Position() / 10.0)));
}

bool TForm1::AddNote(const QString& text) {
    // One line of printable text: control characters (line breaks, tabs,
    // escapes, directional marks' kin in the C1 range) become nothing, runs of
    // blanks one blank.
    QString note;
    note.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Other_Format || cat == QChar::Separator_Line ||
            cat == QChar::Separator_Paragraph)
            continue;
        note += c;
    }
    note = note.simplified();
    if (note.isEmpty()) return false;
    // Whole characters only: a surrogate pair is not split at the bound.
    if (note.size() > NoteMaxLength) {
        qsizetype end = NoteMaxLength;
        if (note.at(end - 1).isHighSurrogate()) --end;
        note.truncate(end);
    }
    AddMessage(DeskText(TextNoteMark) + QLatin1Char(' ') + note, TTrendMarkKind::Other);
    return true;
}

void TForm1::NoteEntered() {
    if (AddNote(NoteEdit->text())) NoteEdit->clear();
}
