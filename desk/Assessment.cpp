// A lesson's assessment at the desk: its criteria weighed each tick on the
// true values, the limits that near in the status line, what the lesson
// forbids, and the assessment's file beside the results file.

#include "desk/AssessmentTexts.h"
#include "desk/CriteriaView.h"
#include "desk/DeskAssessment.h"
#include "desk/DeskDocks.h"
#include "desk/InstructorForm.h"
#include "desk/Main.h"
#include "platform/Files.h"
#include "platform/qt/DeskLook.h"
#include "texts/LangText.h"
#include "texts/qt/DeskText.h"

#include <QDockWidget>
#include <QStringList>

// Index into a criterion's Text: 1 when text 0 of the language reads "Magyar", otherwise 0.
// OpenCriteria, AssessmentWarning and the assessment file all pick a criterion's words by it.
int CriterionLanguage() {
    return LangText(0) == "Magyar" ? 1 : 0;
}

// Walks Criteria and Progress by the same index, so the two must be the same length. It collects
// the text of each criterion still Open, in the current language.
std::vector<std::string> OpenCriteria(const TDeskAssessment& a) {
    std::vector<std::string> open;
    const auto language = static_cast<std::size_t>(CriterionLanguage());
    for (std::size_t k = 0; k < a.Assessor.Criteria().size(); ++k)
        if (a.Assessor.Progress()[k].State == TCriterionState::Open)
            open.push_back(a.Assessor.Criteria()[k].Text[language]);
    return open;
}

std::string AssessmentFilePath(const std::string& resultsPath) {
    // The assessment's file takes its place from the results path, with this suffix;
    // SaveAssessmentFile writes it there.
    return BesideResultsFile(resultsPath, "_assessment.txt");
}

void TForm1::StartAssessment(const TLesson& lesson, const std::string& name) {
    // Any earlier assessment is dropped first. A lesson without criteria therefore leaves
    // FAssessment null, and the event, warning and file methods then do nothing.
    FAssessment.reset();
    if (!lesson.Criteria.empty()) FAssessment = std::make_unique<TDeskAssessment>(lesson, name);
    // The student's panel comes with the first lesson that has criteria, a
    // dock beside the desk's other windows.
    if (FAssessment && CriteriaDock == nullptr) {
        // Created only once: later lessons reuse the panel and merely show or hide its dock.
        CriteriaView = new TCriteriaView(false, this);
        CriteriaDock =
            DeskDocksOf(*this).Show(CriteriaView, QStringLiteral("criteria"), DeskText(TextCriteriaCaption));
    }
    if (CriteriaDock != nullptr) CriteriaDock->setVisible(FAssessment != nullptr);
    ShowCriteria();
}

void TForm1::ShowCriteria() {
    // Times are milliseconds since the lesson began, the same base that AssessmentEvent and
    // AssessmentFileText use.
    const std::int64_t now = FDeskClock->Now() - FLessonStartMs;
    if (CriteriaView != nullptr) CriteriaView->Show(FAssessment.get(), now);
    if (InstructorForm != nullptr) InstructorForm->Criteria->Show(FAssessment.get(), now);
}

void TForm1::AssessmentEvent(TCriterionEvent event, const TFault* fault) {
    if (!FAssessment) return;
    const std::int64_t at = FDeskClock->Now() - FLessonStartMs;
    TAssessor& a = FAssessment->Assessor;
    // A Fault event with a null fault records nothing. Each event kind goes to its own assessor
    // call.
    if (event == TCriterionEvent::Fault && fault != nullptr) a.FaultBegan(*fault, at);
    if (event == TCriterionEvent::Scram) a.Scram(at);
    if (event == TCriterionEvent::Trip) a.Trip(at);
}

bool TForm1::LessonForbids(bool backtrack) {
    // The flag checked depends on backtrack: Backtrack when true, OpenState otherwise. A true
    // result means the operator has been told, and the caller must stop.
    if (!FAssessment || !(backtrack ? FAssessment->Forbids.Backtrack : FAssessment->Forbids.OpenState))
        return false;
    TellBlocked(DeskText(backtrack ? TextForbidsBacktrack : TextForbidsState));
    return true;
}

QString TForm1::AssessmentWarning() const {
    if (!FAssessment) return {};
    const TAssessor& a = FAssessment->Assessor;
    QStringList near;
    // Hidden criteria are left out even when near. The near ones that remain are joined with "; "
    // into one warning, and when none is near the result is an empty string.
    for (std::size_t k = 0; k < a.Criteria().size(); ++k)
        if (a.Progress()[k].Near && !a.Criteria()[k].Hidden)
            near.append(QString::fromStdString(a.Criteria()[k].Text[CriterionLanguage()]));
    return near.isEmpty() ? QString() : DeskText(TextCriterionNears).arg(near.join(QStringLiteral("; ")));
}

std::string TForm1::AssessmentFileText() const {
    if (!FAssessment) return {};
    // The run's end decides what is still open; the desk itself may run on.
    TAssessor finished = FAssessment->Assessor;
    finished.Finish(FDeskClock->Now() - FLessonStartMs);
    const auto word = [](int text) { return LangText(text); };
    const TAssessmentWords words{
        word(TextAssessmentTitle),   word(TextAssessmentScore),      word(TextCriterionMet),
        word(TextCriterionFailed),   word(TextCriterionOpen),        word(TextCriterionNotApplicable),
        word(TextCriterionResponse), word(TextAssessmentBacktracks), word(TextAssessmentStates)};
    return AssessmentText(FAssessment->Name, finished, FAssessment->Record, words, CriterionLanguage());
}

void TForm1::SaveAssessmentFile(const std::string& resultsPath, bool replace) {
    const std::string text = AssessmentFileText();
    // Empty text means there is no assessment, so no file is written.
    if (text.empty()) return;
    const std::string path = AssessmentFilePath(resultsPath);
    const TOutputResult written = WriteOutputFile(path, text, {ResultsInputs, replace});
    // The results are saved; the operator hears that the assessment is not.
    if (!written.Ok && SaveUi.ShowError) {
        // The output result's errno and error are copied into the write-result form that ShowError
        // takes. ShowError is called only when it is set.
        TWriteTextResult shown;
        shown.Errno = written.Errno;
        shown.Error = written.Error;
        SaveUi.ShowError(this, path, shown);
    }
}
