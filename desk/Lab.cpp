// The lab at the desk: the reactivity meter's read-out, the fit marked in the
// trend window, the Lab window's readings and the lab file beside the
// results file.

#include "controls/CntRod.h"
#include "desk/DeskDocks.h"
#include "desk/Main.h"
#include "lab/LabTexts.h"
#include "lab/qt/DropRodDialog.h"
#include "lab/qt/LabForm.h"
#include "lab/qt/LabText.h"
#include "lab/qt/MeterForm.h"
#include "model/Fkthfunc.h"
#include "model/Futas.h"
#include "model/Outputfv.h"
#include "model/ReData.h"
#include "platform/OutputFile.h"
#include "platform/qt/DeskLook.h"
#include "texts/LangText.h"
#include "texts/qt/DeskText.h"
#include "trends/TrendForm.h"

#include <QAction>
#include <QMenu>
#include <QScreen>

#include <cerrno>

namespace {

// The lab bench of the desk whose step output is installed.
TLabBench* StepBench = nullptr;

// The step's output routine at the desk: the history recorder, then the lab
// with the same point (the meter's feed, and the reactivity of a record's
// moment for its rho line).
void DeskStepOutput(double& X, TVector Y, TVector DERY, int IHLF, int NDIM, TVector PRMT) {
    const std::size_t before = HistoryList.size();
    Outp(X, Y, DERY, IHLF, NDIM, PRMT);
    if (StepBench != nullptr)
        StepBench->Point(X, Y[1], DERY[1], ReactivityAt(X, Y), HistoryList, HistoryList.size() > before);
}

} // namespace

void TForm1::InstallStepOutput() {
    StepBench = &FLab;
    SetStepOutput(DeskStepOutput);
}

void TForm1::RemoveStepOutput() {
    if (StepBench != &FLab) return;
    StepBench = nullptr;
    SetStepOutput(nullptr);
}

void TForm1::Meter1Click() {
    FLab.SetUsed();
    if (MeterForm == nullptr) MeterForm = new TMeterForm(FLab, this);
    DeskDocksOf(*this).Show(MeterForm, QStringLiteral("labMeter"), MeterForm->windowTitle());
}

void TForm1::Readings1Click() {
    FLab.SetUsed();
    if (LabForm == nullptr) {
        LabForm = new TLabForm(FLab, this);
        LabForm->OnTakeReading = [this](const std::string& note, int seconds) {
            TakeLabReading(note, seconds);
        };
    }
    DeskDocksOf(*this).Show(LabForm, QStringLiteral("labReadings"), LabForm->windowTitle());
    LabForm->ShowReadings();
}

QString TForm1::MarkLabFit(double from, double to) {
    const QString line = MarkedFitText(FLab.MarkFit(FRecords.Trends(), from, to));
    if (LabForm != nullptr) LabForm->ShowReadings();
    return line;
}

void TForm1::TakeLabReading(const std::string& note, int seconds) {
    FLab.TakeReading(FClock.TimeOfDay(),
                     {BV1->Position(), BV2->Position(), ManRod->Position(), AutoRod->Position()}, HistoryList,
                     seconds, note);
    if (LabForm != nullptr) LabForm->ShowReadings();
}

void TForm1::DropRod1Click() {
    if (DropDialog == nullptr) {
        DropDialog = new TDropRodDialog(this);
        DropDialog->OnDrop = [this](int rod) { DropSafetyRod(rod); };
    }
    DropDialog->SetTexts();
    DropDialog->open();
}

// The rod falls as at a SCRAM, with no trip, no lamp and the source left where
// it is. Refused while frozen or tripped, and for a rod already in or
// dropping; true when the rod was dropped.
bool TForm1::DropSafetyRod(int rod) {
    if (FrozenRefuses()) return false;
    if (rod < 0 || rod > 1 || Tripped()) return false;
    TCntrlRod* const safety = rod == 0 ? BV1 : BV2;
    if (safety->Position() <= 0 || safety->Scram()) return false;
    FLab.Drop(rod, safety->Position(), FClock.TimeOfDay());
    safety->SetScram(true);
    AddMessage(DeskText(TextLabDropped) + DeskText(rod == 0 ? TextLabSafetyRod1 : TextLabSafetyRod2));
    return true;
}

void TForm1::LabTick() {
    if (MeterForm != nullptr && MeterForm->isVisible()) MeterForm->ShowReading();
}

void TForm1::SetLabTexts() {
    Lab1->setTitle(DeskText(TextLabMenu));
    Meter1->setText(DeskText(TextLabMeterMenu));
    Readings1->setText(DeskText(TextLabReadingsMenu));
    DropRod1->setText(DeskText(TextLabDropMenu));
    if (DropDialog != nullptr) DropDialog->SetTexts();
    if (MeterForm != nullptr) MeterForm->SetTexts();
    if (LabForm != nullptr) LabForm->SetTexts();
}

// Through the rule of every written file; chosen: the results went where the
// desk chose, so an earlier lab file there goes only on the operator's yes.
void TForm1::SaveLabFile(const std::string& resultsPath, bool chosen) {
    FSavedPath = resultsPath;
    if (!FLab.Used()) return;
    const std::string path = LabFilePath(resultsPath);
    FLab.SetRodCurves({TLabRodCurve{BV1->MaxErt()}, TLabRodCurve{BV2->MaxErt()},
                       TLabRodCurve{ManRod->MaxErt()}, TLabRodCurve{AutoRod->MaxErt()}});
    // Never over the run's inputs or the results just written; over an
    // earlier file as the results file may be replaced, or, in the desk's own
    // folder, when the operator says so.
    TOutputRule rule{ResultsInputs, chosen ? false : ReplaceResults};
    rule.Inputs.push_back({resultsPath, "the results file"});
    if (chosen && CheckOutput(path, rule).Refusal == TOutputRefusal::Exists) {
        constexpr std::uint16_t YesNo = 4;
        if (AskOperator(LangText(TextLabReplaceFile) + "\n" + path, LangText(TextLabFileExists), YesNo) !=
            TMsgResult::Yes)
            return;
        rule.Replace = true;
    }
    const TOutputResult written = WriteOutputFile(path, LabFileText(FLab.File()), rule);
    if (written.Ok || !SaveUi.ShowError) return;
    // The results are saved; the operator hears that the lab file is not.
    TWriteTextResult failed;
    failed.Errno = written.Refusal == TOutputRefusal::None       ? written.Errno
                   : written.Refusal == TOutputRefusal::ReadOnly ? EACCES
                                                                 : EEXIST;
    failed.Error = written.Refusal == TOutputRefusal::Exists ? written.Error + "; it is kept" : written.Error;
    SaveUi.ShowError(this, path, failed);
}
