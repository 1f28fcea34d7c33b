// Malfunctions as states of the desk's parts, the lesson that springs them on
// desk time, and the instructor's lines with the student's response times.

#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "controls/UpDown.h"
#include "desk/DeskTimeTexts.h"
#include "desk/InstructorForm.h"
#include "desk/Main.h"
#include "desk/StateFile.h"
#include "desk/WindowPlaces.h"
#include "dialogs/FileChooser.h"
#include "lessons/LessonTexts.h"
#include "model/Futas.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/NumberFormat.h"
#include "platform/TextEncoding.h"
#include "platform/qt/DeskLook.h"
#include "results/ResultsTexts.h"
#include "texts/LangText.h"
#include "texts/qt/DeskText.h"

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include <filesystem>

namespace {

// Lesson files are short: a day of faults in a few hundred lines.
constexpr std::uint64_t LessonFileBound = 4 * MegaByte;

QString RodName(int index) {
    static const char* const names[] = {"BV1", "BV2", "MAN", "AUTO"};
    return QString::fromLatin1(names[index & 3]);
}

} // namespace

TCntrlRod* TForm1::RodOf(int index) const {
    TCntrlRod* const rods[] = {BV1, BV2, ManRod, AutoRod};
    return rods[index & 3];
}

QString TForm1::FaultName(const TFault& f) const {
    const TFaultChoice& c = ChoiceOf(f);
    QString name = DeskText(c.NameText);
    if (c.HasRod()) name += QLatin1Char(' ') + RodName(f.Rod);
    if (c.Bound > 0) name += QLatin1Char(' ') + QString::fromStdString(FormatReal(f.Value));
    return name;
}

bool TForm1::FaultHolds(const TFault& f) const {
    switch (f.Kind) {
    case TFaultKind::RodStuck:
        return RodOf(f.Rod)->Stuck();
    case TFaultKind::RodRunOn:
        return RodOf(f.Rod)->RunOn();
    case TFaultKind::PumpTrip:
        return FaultParts.PumpTripped;
    case TFaultKind::InletDrift:
        return FaultParts.InletDrifting;
    case TFaultKind::SourceStuck:
        return FaultParts.SourceStuck;
    case TFaultKind::PowerMeter:
        return FaultParts.PowerMeter.has_value();
    case TFaultKind::PeriodMeter:
        return FaultParts.PeriodMeter.has_value();
    case TFaultKind::FlowLoss:
        return FaultParts.FlowLost;
    case TFaultKind::RodDrop:
    case TFaultKind::ReactivityStep:
        return false;
    }
    return false;
}

bool TForm1::ApplyFault(const TFaultAction& action) {
    const TFault& f = action.Fault;
    const bool on = !action.Clear;
    if (!on && (!FaultClears(f.Kind) || !FaultHolds(f))) return false;
    // Samples stack only as far as a lesson's steps may.
    if (on && f.Kind == TFaultKind::ReactivityStep && !SampleReactivityHolds(FaultParts.Reactivity + f.Value))
        return false;
    // The name a clear tells is the fault's that holds (its rate, its failure).
    TFault named = f;
    if (!on && f.Kind == TFaultKind::InletDrift) named.Value = FaultParts.InletDriftPerMin;
    if (!on && (f.Kind == TFaultKind::PowerMeter || f.Kind == TFaultKind::PeriodMeter))
        named.Meter = *(f.Kind == TFaultKind::PowerMeter ? FaultParts.PowerMeter : FaultParts.PeriodMeter);
    const QString name = FaultName(named);
    AddInstructorLine(DeskText(on ? TextFaultBegins : TextFaultEnds) + QStringLiteral(": ") + name);
    if (on) FAwaiting.emplace_back(FDeskClock->Now(), name.toStdString());
    if (on) AssessmentEvent(TCriterionEvent::Fault, &f);
    if (on && action.Tell) AddMessage(name, TTrendMarkKind::Other);

    switch (f.Kind) {
    case TFaultKind::RodStuck:
        RodOf(f.Rod)->SetStuck(on);
        break;
    case TFaultKind::RodRunOn:
        RodOf(f.Rod)->SetRunOn(on);
        break;
    case TFaultKind::RodDrop:
        // The rod falls as under a SCRAM, alone; the operator withdraws it again.
        RodOf(f.Rod)->SetScram(true);
        break;
    case TFaultKind::PumpTrip:
        FaultParts.PumpTripped = on;
        if (on && PumpOn) SetPump(false);
        break;
    case TFaultKind::InletDrift:
        // A drift runs from the inlet as it stands, the earlier drift included.
        if (on && !FaultParts.InletDrifting && FaultParts.InletOffset == 0.0) FInletSetting = tin;
        FaultParts.InletDrifting = on;
        if (on) FaultParts.InletDriftPerMin = f.Value;
        break;
    case TFaultKind::SourceStuck:
        FaultParts.SourceStuck = on;
        break;
    case TFaultKind::ReactivityStep:
        FaultParts.Reactivity += f.Value;
        // Steps that undo each other leave no rounding behind.
        if (std::abs(FaultParts.Reactivity) < 1e-12) FaultParts.Reactivity = 0.0;
        break;
    case TFaultKind::PowerMeter:
        FaultParts.PowerMeter = on ? std::optional(f.Meter) : std::nullopt;
        if (!on) ShowPower(LastState[1]);
        break;
    case TFaultKind::PeriodMeter:
        FaultParts.PeriodMeter = on ? std::optional(f.Meter) : std::nullopt;
        break;
    case TFaultKind::FlowLoss:
        FaultParts.FlowLost = on;
        // The next step's flow; a restored flow is the pump's again.
        wcore = !on && PumpOn ? 1.66 : 0.16;
        break;
    }
    if (InstructorForm != nullptr) InstructorForm->ShowFaults();
    return true;
}

void TForm1::StartLesson(const TLesson& lesson, const std::string& name) {
    FLesson = std::make_unique<TLessonRunner>(lesson);
    FLessonStartMs = FDeskClock->Now();
    StartAssessment(lesson, name);
    AddInstructorLine(DeskText(TextLessonStarted) + QLatin1Char(' ') + QString::fromStdString(name));
}

void TForm1::LessonTick() {
    TLessonReadings r;
    // Desk time, not ticks counted: a run started from a state may have its
    // first tick due at the very moment the lesson begins.
    r.TimeMs = FDeskClock->Now() - FLessonStartMs;
    r.Power = LastState[1];
    r.Period = Period;
    r.Coolant = LastState[10];
    r.Fuel = LastState[8];
    r.Inlet = tin;
    for (int i = 0; i < 4; ++i) {
        r.RodPosition[static_cast<std::size_t>(i)] = RodOf(i)->Position();
        r.RodStatus[static_cast<std::size_t>(i)] = RodOf(i)->Status();
    }
    r.Tripped = Tripped();
    r.Auto = AutoRod->Auto();
    for (const TFaultAction* action : FLesson->Tick(r)) ApplyFault(*action);
    // Criteria read the true values: a failed meter does not excuse the student.
    if (FAssessment) {
        FAssessment->Assessor.Tick(r);
        ShowCriteria();
    }
}

bool TForm1::OpenLessonFile(const std::string& path, const std::function<bool()>& keepRun,
                            std::string* refused) {
    const auto refuse = [&](const std::string& why) {
        const std::string text = path + ": " + why;
        if (refused != nullptr)
            *refused = text;
        else
            TellRefusal(text, LangText(TextLessonRefused));
        return false;
    };
    const TReadTextResult read = ReadTextFile(path, LessonFileBound);
    if (!read.Ok) return refuse(read.Error);
    // A reason at a line, in the desk's language.
    const auto atLine = [](int line, const QString& reason) {
        return DeskReason({TextReasonLine, {std::to_string(line), reason.toStdString()}});
    };
    const TLessonParse parse = ParseLesson(EditorText(read.Text));
    if (!parse.Ok) {
        // The script lines' reasons are the script parser's, in English.
        if (parse.Why.Text == 0) return refuse(parse.Error);
        return refuse(atLine(parse.Line, DeskReason(parse.Why)).toStdString());
    }
    if (!parse.Lesson.StateFile.empty()) {
        // The lesson's initial conditions, beside it when relative: a new
        // run from them, once the run so far is offered for saving.
        std::filesystem::path file(parse.Lesson.StateFile);
        if (file.is_relative()) file = std::filesystem::path(path).parent_path() / file;
        const TStateRead state = ReadStateFile(file.string());
        if (!state.Ok) {
            const QString why = state.Why.Text != 0 ? atLine(state.Line, DeskReason(state.Why))
                                                    : QString::fromStdString(state.Reason);
            return refuse(atLine(parse.Lesson.StateLine,
                                 DeskReason({TextReasonLessonState, {file.string(), why.toStdString()}}))
                              .toStdString());
        }
        if (WaitsRunning() != 0) return refuse(DeskText(TextBacktrackWaits).toStdString());
        if (keepRun ? !keepRun() : !HistoryList.empty() && !NewRunQuery(LangText(TextLessonDialog)))
            return false;
        if (!StartFromState(state.State)) return false;
    }
    StartLesson(parse.Lesson, std::filesystem::path(path).filename().string());
    // The lesson is an input of the run: nothing the desk writes replaces it.
    ResultsInputs.push_back({path, "the lesson"});
    return true;
}

void TForm1::OpenStartFiles(const std::string& statePath, const std::string& lessonPath) {
    if (!statePath.empty()) OpenStateFile(statePath, false);
    // The lesson's clock starts here, with the operator at the desk.
    if (!lessonPath.empty()) OpenLessonFile(lessonPath, [] { return true; });
}

std::string TForm1::ShippedLessonsFolder() const {
    const std::string folder = FindLocations(ExeDir).DataDir + "lessons";
    std::error_code error;
    return std::filesystem::is_directory(folder, error) ? folder : std::string();
}

void TForm1::OpenLesson1Click() {
    TFileChoice choice;
    choice.Caption = DeskText(TextLessonDialog);
    choice.Folder = QString::fromStdString(ShippedLessonsFolder());
    choice.Filter = DeskText(TextLessonFiles) + QStringLiteral(" (*.lesson)");
    const QString path = ChooseFile(this, choice);
    if (!path.isEmpty()) OpenLessonFile(path.toStdString());
}

void TForm1::AddInstructorLine(const QString& text) {
    const QString line = QString::fromStdString(FClock.TimeOfDay()) + QStringLiteral(" - ") +
                         DeskText(TextInstructorPrefix) + QLatin1Char(' ') + text;
    FRecords.AddInstructorLine(line.toStdString());
    FRecords.AddMark(FClock.TimeOfDay(), TTrendMarkKind::Other,
                     (DeskText(TextInstructorPrefix) + QLatin1Char(' ') + text).toStdString());
    if (OnInstructorLine) OnInstructorLine(line);
    if (InstructorForm != nullptr) InstructorForm->AddLine(line);
}

void TForm1::WatchOperator() {
    // pressed comes before the handler runs (a SCRAM's waits come after it).
    for (QPushButton* button :
         {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7, BitBtn8, Button1})
        connect(button, &QPushButton::pressed, this, &TForm1::OperatorActed);
    for (TCntrlRod* rod : {BV1, BV2, ManRod, AutoRod}) {
        connect(rod->SpinButt, &TSpinButton::UpClick, this, &TForm1::OperatorActed);
        connect(rod->SpinButt, &TSpinButton::DownClick, this, &TForm1::OperatorActed);
    }
    for (TUpDown* upDown : {UpDown1, UpDown2})
        connect(upDown, &TUpDown::PositionChanged, this, &TForm1::OperatorActed);
}

void TForm1::OperatorActed() {
    ++FActions;
    FLastActionTime = FClock.TimeOfDay();
    if (FAwaiting.empty()) return;
    for (const auto& [since, name] : FAwaiting) {
        // Desk time from the fault to the action, to a tenth of a second.
        const std::int64_t tenths = (FDeskClock->Now() - since + 50) / 100;
        const std::string seconds = FormatReal(static_cast<double>(tenths) / 10.0);
        AddInstructorLine(DeskText(TextFirstAction) + QLatin1Char(' ') + QString::fromStdString(seconds) +
                          QLatin1Char(' ') + DeskText(TextFaultSeconds) + QStringLiteral(": ") +
                          QString::fromStdString(name));
    }
    FAwaiting.clear();
}

void TForm1::InstructorClick() {
    if (InstructorForm == nullptr) {
        InstructorForm = new TInstructorForm(*this);
        ShowCriteria();
    }
    if (!InstructorForm->isVisible()) {
        // The teacher's own window, where it covers the least of the desk's
        // panels (over a dock rather than over them).
        const QRect panels(DeskCanvas->mapToGlobal(QPoint(0, 0)), DeskCanvas->size());
        const QRect place = TrendPlace(panels, InstructorForm->sizeHint(), InstructorForm->minimumSizeHint(),
                                       AvailableArea());
        InstructorForm->resize(place.size());
        InstructorForm->move(place.topLeft());
    }
    InstructorForm->show();
    InstructorForm->raise();
}
