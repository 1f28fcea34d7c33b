// A new run started from a state read from a state file.

#include "desk/DeskTimeTexts.h"
#include "desk/Main.h"
#include "desk/StateFile.h"
#include "lessons/StateTexts.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/qt/DeskLook.h"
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
    return true;
}

bool TForm1::SaveStateFile(const std::string& path) {
    if (WaitsRunning() != 0) {
        TellBlocked(DeskText(TextBacktrackWaits));
        return false;
    }
    const TWriteTextResult written = WriteTextFile(path, WriteStateText(CaptureState()));
    const QString file = QString::fromStdString(path);
    if (!written.Ok) {
        const std::string text =
            DeskText(TextStateNotSaved).arg(file, QString::fromStdString(written.Error)).toStdString();
        TellRefusal(text, DeskText(TextSaveStateCaption).toStdString());
        return false;
    }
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
    return true;
}

std::string TForm1::StateFileDialog(bool save) {
    if (ChooseStateFile) return ChooseStateFile(save);
    const QString filter = DeskText(TextStateFilter);
    const QString chosen =
        save ? QFileDialog::getSaveFileName(this, DeskText(TextSaveStateCaption), QString(), filter)
             : QFileDialog::getOpenFileName(this, DeskText(TextOpenStateCaption),
                                            QString::fromStdString(ShippedLessonsFolder()), filter);
    if (chosen.isEmpty()) return {};
    std::string path = chosen.toStdString();
    if (save && QFileInfo(chosen).suffix().isEmpty()) path += ".state";
    return path;
}

void TForm1::SaveState1Click() {
    if (const std::string path = StateFileDialog(true); !path.empty()) SaveStateFile(path);
}

void TForm1::OpenState1Click() {
    if (const std::string path = StateFileDialog(false); !path.empty()) OpenStateFile(path);
}
