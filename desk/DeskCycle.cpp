// The desk tick: the rods' status lines, the model's inputs, the step, and the
// indications and protection after it.

#include "controls/CntRod.h"
#include "controls/UMuszr.h"
#include "desk/DeskAccessible.h"
#include "desk/DeskTexts.h"
#include "desk/Main.h"
#include "model/Futas.h"
#include "model/Period.h"
#include "model/ReData.h"
#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"
#include "platform/qt/DeskLook.h"
#include "results/ResultsTexts.h"
#include "texts/LangText.h"
#include "texts/qt/DeskText.h"
#include "trends/data/DeskTrends.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The status word of a rod's motion status; empty for a status without one.
QString StatusWord(int status) {
    switch (status) {
    case -1:
        return DeskText(TextRodMovingDown);
    case 0:
        return DeskText(TextRodIn);
    case 1:
        return DeskText(TextRodMovingUp);
    case 2:
        return DeskText(TextRodOut);
    default:
        return QString();
    }
}

// Ticks from then to now, never past the type's ends: the counters a state
// brings are bounded, and the arithmetic holds whatever they are.
std::int64_t TicksSince(std::int64_t now, std::int64_t then) {
    std::int64_t since = 0;
    if (__builtin_sub_overflow(now, then, &since))
        return now < then ? std::numeric_limits<std::int64_t>::min()
                          : std::numeric_limits<std::int64_t>::max();
    return since;
}

} // namespace

void TForm1::Timer1Timer() {
    StatusLine(BV1, PrevStatusBV1, TextSafetyRod, QStringLiteral("1 "));
    StatusLine(BV2, PrevStatusBV2, TextSafetyRod, QStringLiteral("2 "));
    StatusLine(ManRod, PrevStatusMan, TextManualRod, QStringLiteral(" "));
    // Under automatic control the regulating rod steps all the time: not logged.
    if (AutoRod->Auto())
        PrevStatusAuto = AutoRod->Status();
    else
        StatusLine(AutoRod, PrevStatusAuto, TextAutomaticRod, QStringLiteral(" "));
    PrepareStep();
    FutasStep();
    // A lost flow is natural circulation, whatever the pump does.
    if (FaultParts.FlowLost) wcore = 0.16;
    ModelFaultLine();
    AfterStep();
    // The meter reads the power of every tick, used or not, so that its
    // reading is settled when the student opens it.
    FLab.Tick(LastState[1], RhoTotal, HistoryList);
    if (FLesson) LessonTick();
    // The trends take what this tick shows; they never hold the desk up.
    FRecords.Trends().AddSample(
        TrendSampleOfModel(FRecords.TrendTime().TickTime(FClock.TimeOfDay()), FLab.MeterReading()));
    LabTick();
    KeepMoment();
}

void TForm1::StatusLine(TCntrlRod* rod, int& prevStatus, int nameText, const QString& nameEnd) {
    const int status = rod->Status();
    // The rod's name is looked up only for a line to write, not on every tick.
    if (status != prevStatus) {
        const QString word = StatusWord(status);
        if (!word.isNull()) AddMessage(DeskText(nameText) + nameEnd + word, TTrendMarkKind::Other);
    }
    prevStatus = status;
}

void TForm1::PrepareStep() {
    const double p = LastState[1];
    RhoPrev = rbes;

    if (AutoRod->Auto()) {
        if (SetPoint - p > 0.001 * SetPoint) AutoRod->SpinButton1UpClick();
        if (p - SetPoint > 0.001 * SetPoint) AutoRod->SpinButton1DownClick();
    }

    rbes = BV1->Ertekesseg() + BV2->Ertekesseg() + ManRod->Ertekesseg() + AutoRod->Ertekesseg();
    rbes = 1.0 - rbes;
    // A sample in the core adds its reactivity to the rods'.
    if (FaultParts.Reactivity != 0.0) rbes += FaultParts.Reactivity;

    SourcePrev = SourceNow;
    SourceNow = (100 - SourcePos) * neuact / 100;

    Label10->setText(QStringLiteral("rho=") + QString::fromStdString(FormatReal(RhoTotal)));
    Edit4->setText(QString::fromStdString(FormatF8_3(LastState[8])));
    Edit5->setText(QString::fromStdString(FormatF8_3(LastState[9])));
    Edit6->setText(QString::fromStdString(FormatF8_3(LastState[10])));

    // A new inlet temperature. Only tin changes: the coolant in the core
    // follows it through the heat balance, so no heat vanishes at once.
    // (reactor-trace keeps a rule of its own: it sets the coolant too.)
    const std::optional<double> v = TextToReal(Edit7->text().toStdString());
    if (FTicks < std::numeric_limits<std::int64_t>::max()) ++FTicks;
    const bool setting = v && *v >= 20.0 && !(*v > 60.0);
    if (!FaultParts.InletDrifting && FaultParts.InletOffset == 0.0) {
        if (setting && *v != tin) {
            tin = *v;
            InletChanged(*v);
        }
    } else {
        // A drifting inlet is the setting plus the drift so far; a new
        // setting starts the drift afresh from itself.
        if (setting && *v != FInletSetting) {
            FInletSetting = *v;
            FaultParts.InletOffset = 0.0;
            InletChanged(*v);
        }
        if (FaultParts.InletDrifting) FaultParts.InletOffset += FaultParts.InletDriftPerMin / 600.0;
        // Water stays water: the drift ends at 5 and at 95 degC.
        FaultParts.InletOffset =
            std::clamp(FaultParts.InletOffset, 5.0 - FInletSetting, 95.0 - FInletSetting);
        tin = FInletSetting + FaultParts.InletOffset;
    }
    // A held arrow's changes come as one line once the value has stood.
    if (FInletPending && TicksSince(FTicks, FInletChangeTick) >= InletMergeTicks) FlushInletLine();
}

void TForm1::InletChanged(double v) {
    // A single change is logged at once; changes within a second of the last
    // line wait, merged, until the value has stood for a second.
    if (!FInletPending && (FInletLineTick < 0 || TicksSince(FTicks, FInletLineTick) >= InletMergeTicks)) {
        InletLine(v);
        return;
    }
    FInletPending = true;
    FInletPendingValue = v;
    FInletChangeTick = FTicks;
}

void TForm1::FlushInletLine() {
    if (!FInletPending) return;
    FInletPending = false;
    // Back where the last line left it: nothing new to record.
    if (FInletPendingValue != FInletLineValue) InletLine(FInletPendingValue);
}

void TForm1::InletLine(double v) {
    FInletLineTick = FTicks;
    FInletLineValue = v;
    AddMessage(DeskText(TextInletSet) + QString::fromStdString(FormatReal(v)));
}

void TForm1::AfterStep() {
    Interlocks();
    ShowPower(LastState[1]);
    PeriodStep();
    OverloadTrip();
    Button1->setText(DeskText(PumpOn ? TextPumpStop : TextPumpStart));
    CoolantTrip();
    ShowGuidance();
}

void TForm1::PeriodStep() {
    const double p = LastState[1];
    const TPeriodStep step = NextPeriod(p, PrevPower, FHavePrevPower, PrevPeriod);
    FHavePrevPower = true;
    Period = step.Period;
    if (step.Measured) {
        PrevPeriod = Period;
        ShowPeriod(Period, true);
        if (Period < 10) Trip(1);
    }
    if (IsNoPeriod(Period)) ShowPeriod(Period, false);
    PrevPower = p;
}

void TForm1::ShowPower(double p) {
    // A failed meter misleads the operator only: the trips read the power.
    if (!FaultParts.PowerMeter)
        Muszer2->SetValue(p);
    else if (FaultParts.PowerMeter == TMeterFailure::Zero)
        Muszer2->SetValue(0.0);
}

void TForm1::ShowPeriod(double period, bool measured) {
    if (FaultParts.PeriodMeter == TMeterFailure::Stuck) return;
    if (FaultParts.PeriodMeter == TMeterFailure::Zero)
        Muszer1->SetValue(0.0);
    else if (measured)
        Muszer1->SetValue(period);
    else
        // The needle rests at 0; the number shows a dash, not a period of 0 s.
        Muszer1->SetNoValue(0);
}

void TForm1::ModelFaultLine() {
    // One line when the model starts to fault (or faults another way), not
    // one for every step of a fault that lasts.
    const bool faulted = ModelFault.Count != FFaultsSeen;
    FFaultsSeen = ModelFault.Count;
    const bool newFault = faulted && (!FFaulting || static_cast<int>(ModelFault.Code) != FFaultShown);
    FFaulting = faulted;
    // The lamp stays lit while the steps keep faulting, and goes out with
    // the first clean step.
    if (!faulted) {
        FaultLamp->hide();
        return;
    }
    int text = 0;
    switch (ModelFault.Code) {
    case TModelFaultCode::SteadyStartNotFinite:
        text = TextFaultSteadyStart;
        break;
    case TModelFaultCode::StepNotFinite:
        text = TextFaultStep;
        break;
    case TModelFaultCode::ErrorBoundNotMet:
        text = TextFaultAccuracy;
        break;
    case TModelFaultCode::None:
        break;
    }
    if (text == 0) return;
    if (newFault || FaultLamp->isHidden()) {
        FaultLamp->setText(DeskText(text));
        FaultLamp->show();
    }
    if (!newFault) return;
    FFaultShown = static_cast<int>(ModelFault.Code);
    AddMessage(DeskText(text), TTrendMarkKind::Other);
}

void TForm1::AddMessage(const QString& text, TTrendMarkKind kind) {
    const std::string time = FClock.TimeOfDay();
    const QString line = QString::fromStdString(time) + QStringLiteral(" - ") + text;
    // A line break in a text (a teacher's) begins a line of its own, as the
    // list has always shown it; a no-break space is written as a space.
    QString plain = line;
    for (const QChar c : {QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)})
        plain.replace(c, QLatin1Char('\n'));
    plain.replace(QChar::Nbsp, QLatin1Char(' '));
    for (const QString& part : plain.split(QLatin1Char('\n'))) FRecords.AddMessage(part.toStdString());
    ShowMessages();
    FRecords.AddMark(time, kind, text.toStdString());
    if (OnMessageLine) OnMessageLine(line);
    AnnounceToReader(*this, line);
}

void TForm1::ShowMessages() {
    const std::vector<std::string>& lines = FRecords.Messages();
    QTextDocument* document = Memo1->document();
    if (FShownCuts != FRecords.Cuts()) {
        // Cut back (or a new run): the lines past the cut go from the view.
        FShownCuts = FRecords.Cuts();
        if (lines.size() < FShownLines) {
            QTextCursor cursor(document->findBlockByNumber(static_cast<int>(lines.size()) - 1));
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            FShownLines = lines.size();
        }
    }
    if (FShownLines < lines.size()) {
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        for (; FShownLines < lines.size(); ++FShownLines) {
            // A new block after the last one, so an empty first line stays empty.
            cursor.insertBlock();
            cursor.insertText(QString::fromStdString(lines[FShownLines]));
        }
    }
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

void TForm1::AddMessage(const std::string& text, TTrendMarkKind kind) {
    AddMessage(QString::fromStdString(text), kind);
}

QStringList TForm1::MessageLines() const {
    QStringList lines;
    for (const std::string& line : FRecords.Messages()) lines.append(QString::fromStdString(line));
    return lines;
}

double TForm1::SourcePosition() const {
    return SourcePos;
}
double TForm1::WorthBV1() const {
    return BV1->Ertekesseg();
}
double TForm1::WorthBV2() const {
    return BV2->Ertekesseg();
}
double TForm1::WorthMan() const {
    return ManRod->Ertekesseg();
}
double TForm1::WorthAuto() const {
    return AutoRod->Ertekesseg();
}
