// A new run started from a state read from a state file.

#include "desk/DeskTimeTexts.h"
#include "desk/Main.h"
#include "desk/OperatorHands.h"
#include "desk/StateFile.h"
#include "desk/StatesFolder.h"
#include "dialogs/FileChooser.h"
#include "lessons/StateTexts.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/OutputFile.h"
#include "platform/qt/DeskLook.h"
#include "texts/LangText.h"
#include "texts/qt/DeskText.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>

bool TForm1::StartFromState(const TDeskState& state) {
    if (WaitsRunning() != 0) return false;
    TDeskState s = WithoutRecord(state);
    // The new run's record begins here, every kind of it empty: the files
    // of the run hold this run alone.
    FRecords.Clear();
    FMoments.clear();
    s.Records = FRecords.Mark();
    s.DeskMs = FDeskClock->Now();
    // A lesson that plays plays on into the new run, as it stands; nothing
    // of the earlier run awaits the student's answer.
    s.LessonPlays = FLesson != nullptr;
    s.LessonStartMs = FLessonStartMs;
    if (FLesson) s.Lesson = FLesson->Progress();
    if (FAssessment) s.Assessment = FAssessment->Assessor.Progress();
    s.Awaiting.clear();
    RestoreState(s);
    const std::int64_t ms = ParseTimeOfDay(s.TimeOfDay);
    if (ms >= 0) FDeskClock->SetTimeOfDay(ms + s.TimeOfDayMs);
    ShowTime();
    // A run that starts fast says so in its own record, as a change of rate would.
    if (Rate() != 1)
        AddMessage(DeskText(TextTimeRateLine) + QStringLiteral(" ") + DeskRateText(Rate()),
                   TTrendMarkKind::Other);
    return true;
}

bool TForm1::SaveStateFile(const std::string& path) {
    if (WaitsRunning() != 0) {
        TellBlocked(DeskText(TextBacktrackWaits));
        return false;
    }
    const QString file = QString::fromStdString(path);
    const std::string caption = DeskText(TextSaveStateCaption).toStdString();
    const auto refuse = [&](const QString& why) {
        TellRefusal(DeskText(TextStateNotSaved).arg(file, why).toStdString(), caption);
        return false;
    };
    // The write rule: never over a file the desk reads, a read-only file or
    // what is no file; over an existing file only when the operator says so.
    TOutputRule rule;
    rule.Inputs = ResultsInputs;
    if (!LangFileName.empty()) rule.Inputs.push_back({LangFileName, "the language file"});
    const TOutputCheck check = CheckOutput(path, rule);
    switch (check.Refusal) {
    case TOutputRefusal::None:
        break;
    case TOutputRefusal::Exists:
        // Yes or No, No the default: a file is replaced only on a yes.
        if (AskOperator(DeskText(TextStateReplace).arg(file).toStdString(), caption, 0x104) !=
            TMsgResult::Yes)
            return false;
        rule.Replace = true;
        break;
    case TOutputRefusal::ReadOnly:
        return refuse(DeskText(TextStateReadOnly));
    case TOutputRefusal::IsInput:
        return refuse(DeskText(TextStateIsInput));
    case TOutputRefusal::NotAFile:
        return refuse(DeskText(TextStateNotAFile));
    }
    const TOutputResult written = WriteOutputFile(path, WriteStateText(CaptureState()), rule);
    if (!written.Ok) return refuse(QString::fromStdString(written.Error));
    AddMessage(DeskText(TextStateSaved).arg(file), TTrendMarkKind::Other);
    return true;
}

bool TForm1::OpenStateFile(const std::string& path, bool ask, std::string* refused) {
    if (WaitsRunning() != 0) {
        TellBlocked(DeskText(TextBacktrackWaits));
        return false;
    }
    if (LessonForbids(false)) return false;
    const TStateRead read = ReadStateFile(path);
    const QString file = QString::fromStdString(path);
    if (!read.Ok) {
        // The reader's reason in the desk's language; a file that cannot be
        // read at all is told in the file layer's words.
        const QString reason =
            read.Why.Text != 0 ? DeskReason(read.Why) : QString::fromStdString(read.Reason);
        const std::string text =
            (read.Line > 0 ? DeskText(TextStateRefused).arg(file).arg(read.Line).arg(reason)
                           : DeskText(TextStateUnreadable).arg(file, reason))
                .toStdString();
        if (refused != nullptr)
            *refused = text;
        else
            TellRefusal(text, DeskText(TextOpenStateCaption).toStdString());
        return false;
    }
    // The run so far is offered for saving first, as a close offers it.
    if (ask && !HistoryList.empty() && !NewRunQuery(DeskText(TextOpenStateCaption).toStdString()))
        return false;
    if (WaitsRunning() != 0 || !StartFromState(read.State)) return false;
    if (FAssessment) ++FAssessment->Record.StatesOpened;
    AddMessage(DeskText(TextRunFromState).arg(file), TTrendMarkKind::Other);
    // The state file is an input of the run: nothing the desk writes replaces it.
    ResultsInputs.push_back({path, "the state file"});
    return true;
}

std::string TForm1::StateFileDialog(bool save) {
    if (ChooseStateFile) return ChooseStateFile(save);
    // Saving and opening start in the same folder, with the shipped states
    // one click away.
    TFileChoice choice;
    choice.Caption = DeskText(save ? TextSaveStateCaption : TextOpenStateCaption);
    choice.Folder = QString::fromStdString(UserStatesFolder(FindLocations(ExeDir)));
    choice.Filter = DeskText(TextStateFilter);
    choice.DefaultSuffix = QStringLiteral("state");
    choice.Places = {QString::fromStdString(ShippedLessonsFolder())};
    choice.Save = save;
    // The desk asks before it replaces a file (the dialog's own question
    // would miss a name the desk adds ".state" to).
    choice.ConfirmReplace = false;
    return ChooseFile(this, choice).toStdString();
}

void TForm1::SaveState1Click() {
    if (const std::string path = StateFileDialog(true); !path.empty()) SaveStateFile(path);
}

void TForm1::OpenState1Click() {
    if (const std::string path = StateFileDialog(false); !path.empty()) OpenStateFile(path);
}
