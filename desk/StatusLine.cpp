// The status line under the desk (what blocks the next step, the warnings
// before a trip, the desk time) and the tooltips of the controls, with the
// reason of a lock while a control is locked.

#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "controls/UMuszr.h"
#include "controls/UpDown.h"
#include "desk/GuidanceTexts.h"
#include "desk/Main.h"
#include "model/Futas.h"
#include "model/Period.h"
#include "model/ReData.h"
#include "platform/qt/DeskLook.h"
#include "texts/qt/DeskText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

// Each block maps to its status text number; TBlock::None falls out of the switch to -1, which
// ShowStatusLine turns into an empty block label.
constexpr int BlockText(TBlock block) {
    switch (block) {
    case TBlock::ResetWaits:
        return TextBlockResetWaits;
    case TBlock::Tripped:
        return TextBlockTripped;
    case TBlock::SourceNotIn:
        return TextBlockSourceNotIn;
    case TBlock::BV1Waits:
        return TextBlockBV1Waits;
    case TBlock::BV2Waits:
        return TextBlockBV2Waits;
    case TBlock::SafetyRodsNotOut:
        return TextBlockSafetyRodsNotOut;
    case TBlock::None:
        break;
    }
    return -1;
}

// Read at index w next to entry w of FWarnings' results and Active flags, so its order follows the
// order of TWarning.
constexpr int WarningText[WarningCount] = {TextWarnPeriod, TextWarnNeedle, TextWarnCoolant};

// Sets the label only when the text differs, since ShowStatusLine calls this for every label on
// each refresh.
void SetTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

} // namespace

// StatusBlock takes the stretchable normal part of the bar (factor 1). The warning and time labels
// are permanent widgets on the right. The warning label starts hidden until ShowStatusLine has
// something to show.
void TForm1::BuildStatusLine() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(true);
    const QFont font = DeskFont(TDeskFace::Arial, 13, QFont::Bold);
    StatusBlock = new QLabel(bar);
    StatusBlock->setObjectName(QStringLiteral("StatusBlock"));
    StatusBlock->setFont(font);
    // Warnings stay in sight over a passing message (showMessage covers the
    // normal parts only).
    StatusWarning = new QLabel(bar);
    StatusWarning->setObjectName(QStringLiteral("StatusWarning"));
    StatusWarning->setFont(font);
    StatusWarning->setAutoFillBackground(true);
    SetColour(StatusWarning, QPalette::Window, QColor(255, 221, 0));
    SetColour(StatusWarning, QPalette::WindowText, DeskColour::Black);
    StatusWarning->setContentsMargins(6, 0, 6, 0);
    StatusWarning->hide();
    StatusTime = new QLabel(bar);
    StatusTime->setObjectName(QStringLiteral("StatusTime"));
    StatusTime->setFont(font);
    StatusTime->setContentsMargins(6, 0, 6, 0);
    StatusTime->setText(QString::fromStdString(FClock.TimeOfDay()));
    FitStatusTime();
    bar->addWidget(StatusBlock, 1);
    bar->addPermanentWidget(StatusWarning);
    bar->addPermanentWidget(StatusTime);
}

// The minimum width is the advance of "00:00:00" in the label's font, plus both side margins, plus
// 4 pixels. With the 6-pixel margins set above, that is the advance plus 16.
void TForm1::FitStatusTime() {
    const QMargins m = StatusTime->contentsMargins();
    StatusTime->setMinimumWidth(StatusTime->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) +
                                m.left() + m.right() + 4);
}

// Update is given the period, whether a period is shown, whether the power meter is off Auto, its
// Mant and LastState[10]. Each warning flagged in its result adds one Warning mark at the desk
// time; then the status line is redrawn.
void TForm1::ShowGuidance() {
    const auto on =
        FWarnings.Update({Period, !IsNoPeriod(Period), !Muszer2->Auto(), Muszer2->Mant(), LastState[10]});
    for (std::size_t w = 0; w < WarningCount; ++w)
        // A mark on the trends only: a warning writes no message line.
        if (on[w])
            FRecords.AddMark(FClock.TimeOfDay(), TTrendMarkKind::Warning,
                             DeskText(WarningText[w]).toStdString());
    ShowStatusLine();
}

// FBlock is kept from NextStepBlock over power (LastState[1]), source position, trip, both safety
// rods' status and the waiting reset. The warning label joins every active warning and any
// assessment warning with a middle dot.
void TForm1::ShowStatusLine() {
    const double p = LastState[1];
    FBlock = NextStepBlock({p, SourcePos, Tripped(), BV1->Status(), BV2->Status(), FResetWaiting});
    const int block = BlockText(FBlock);
    SetTextIfChanged(StatusBlock, block < 0 ? QString() : DeskText(block));
    QStringList shown;
    for (std::size_t w = 0; w < WarningCount; ++w)
        if (FWarnings.Active(static_cast<TWarning>(w))) shown.append(DeskText(WarningText[w]));
    if (const QString near = AssessmentWarning(); !near.isEmpty()) shown.append(near);
    SetTextIfChanged(StatusWarning, shown.join(QStringLiteral("  ·  ")));
    // Equality here means the visibility disagrees with the text (visible while empty, or hidden
    // while not), so the label is toggled only then.
    if (StatusWarning->isVisibleTo(statusBar()) == shown.isEmpty())
        StatusWarning->setVisible(!shown.isEmpty());
    SetTextIfChanged(StatusTime, QString::fromStdString(FClock.TimeOfDay()));
    ShowLockTips();
}

// The rods' tips take LockReason. The source and SCRAM buttons show the trip lock while tripped,
// and reset shows LockNotTripped while not tripped. The Auto button and set-point arrows show a
// lock only while disabled.
void TForm1::ShowLockTips() {
    // The lock reasons follow the interlocks of this tick.
    for (TCntrlRod* rod : {BV1, BV2, ManRod, AutoRod}) {
        const int tip = rod == BV1 || rod == BV2 ? TipSafetyRod : rod == ManRod ? TipManualRod : TipAutoRod;
        SetTip(rod, tip, LockReason(rod));
    }
    SetTip(BitBtn6, TipSourceIn, Tripped() ? LockTripped : 0);
    SetTip(BitBtn7, TipSourceOut, Tripped() ? LockTripped : 0);
    SetTip(BitBtn1, TipScram, Tripped() ? LockTripped : 0);
    SetTip(BitBtn8, TipReset, Tripped() ? 0 : LockNotTripped);
    SetTip(BitBtn2, TipAuto, BitBtn2->isEnabled() ? 0 : LockReason(AutoRod));
    SetTip(UpDown1, TipSetPointArrows, UpDown1->isEnabled() ? 0 : LockAutoOff);
}

// The checks run in order and the first match wins; 0 means no lock line. For example, a disabled
// rod, untripped, with power 0.0005 and SourcePos 3 gets LockSourceNotIn. A disabled BV rod past
// that check gets LockOtherSafetyRod, and any other rod gets LockSafetyRodsNotOut.
int TForm1::LockReason(const TCntrlRod* rod) const {
    if (rod->RodEnabled()) return 0;
    if (Tripped()) return LockTripped;
    if (!(LastState[1] > 0.001 || SourcePos == 0)) return LockSourceNotIn;
    if (rod == BV1 || rod == BV2) return LockOtherSafetyRod;
    return LockSafetyRodsNotOut;
}

// Only a positive lock adds its text, on a second line under the tip. The tooltip is replaced only
// when the combined text differs.
void TForm1::SetTip(QWidget* widget, int tip, int lock) {
    QString text = DeskText(tip);
    if (lock > 0) text += QStringLiteral("\n") + DeskText(lock);
    if (widget->toolTip() != text) widget->setToolTip(text);
}

// These tips never carry a lock. A field and its label share one tip number, so hovering either
// shows the same text.
void TForm1::SetToolTips() {
    const std::pair<QWidget*, int> tips[] = {{Shape1, TipSourceInLamp},  {Shape2, TipSourceOutLamp},
                                             {Muszer1, TipPeriodMeter},  {Muszer2, TipPowerMeter},
                                             {BitBtn3, TipRangeDown},    {BitBtn4, TipRangeUp},
                                             {Edit1, TipRangeMode},      {BitBtn5, TipRangeModeButton},
                                             {ScramLight, TipScramLamp}, {Edit3, TipSetPoint},
                                             {Memo1, TipMessages},       {NoteEdit, TipNote},
                                             {Edit4, TipFuel},           {Label12, TipFuel},
                                             {Edit6, TipCoolant},        {Label14, TipCoolant},
                                             {Edit7, TipInlet},          {Label6, TipInlet},
                                             {UpDown2, TipInlet},        {Button1, TipPump},
                                             {Shape4, TipPumpLamp},      {Label19, TipPumpLamp}};
    for (const auto& [widget, n] : tips) SetTip(widget, n, 0);
    StatusTime->setToolTip(DeskText(TextStatusDeskTime));
    // The lockable controls with their reasons of this moment.
    ShowLockTips();
}
