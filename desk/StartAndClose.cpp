// The desk's start (its activation with the identifier), the help and trend
// windows, the close request and saving the results file.

#include "controls/ControlParts.h"
#include "desk/DeskDocks.h"
#include "desk/DeskTexts.h"
#include "desk/Main.h"
#include "desk/WindowPlaces.h"
#include "dialogs/InstallTexts.h"
#include "dialogs/Mymsg.h"
#include "dialogs/ResultsSave.h"
#include "lessons/StateTexts.h"
#include "model/ReData.h"
#include "platform/Locations.h"
#include "platform/OutputFile.h"
#include "results/ResultsFile.h"
#include "texts/LangText.h"
#include "trends/TrendForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <cerrno>

namespace {
// The message box's buttons: Yes, No and Cancel for the questions, OK alone for a refusal.
constexpr std::uint16_t YesNoCancel = 3;
constexpr std::uint16_t OkOnly = 0;
} // namespace

void TForm1::ShowPanels(bool shown) {
    for (TPanel* panel : {Panel1, Panel2, Panel3, Panel6}) panel->setVisible(shown);
}

void TForm1::FormActivate() {
    // The identifier dialog runs its own event loop, in which the window may
    // be activated again: that activation must not ask a second time.
    if (FActivating || FEnding) return;
    if (FirstActivation) {
        FActivating = true;
        ShowPanels(false);
        FirstActivation = false;
        const bool identified = Bejelentkez == nullptr || Bejelentkez->exec() == QDialog::Accepted;
        FActivating = false;
        if (!identified) {
            EndProgram();
            return;
        }
        ShowPanels(true);
        if (TellResultsFolder && ResultsPath.empty()) {
            const TLocations where = FindLocations(ExeDir);
            if (where.Installed)
                AddMessage(LangText(TextResultsGoTo) + " " + ResultsFilePath(where.ResultsFolder, Identifier),
                           TTrendMarkKind::Other);
        }
    }
    SetTexts();
}

void TForm1::changeEvent(QEvent* event) {
    // Activation comes in the middle of other event handling: run the
    // handler, which may open a modal dialog, from the event loop instead.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    QMainWindow::changeEvent(event);
}

void TForm1::Help1Click() {
    if (SugoForm == nullptr) return;
    // The help stands beside the desk and leaves it in reach: SCRAM and every
    // control go on working while it is open. A second Help brings it forward.
    SugoForm->setWindowModality(Qt::NonModal);
    DeskDocksOf(*this).Show(SugoForm, QStringLiteral("help"), SugoForm->windowTitle());
}

QRect TForm1::AvailableArea() const {
    const QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    return s != nullptr ? s->availableGeometry() : QRect(0, 0, 1920, 1080);
}

void TForm1::Trend1Click() {
    if (TrendForm == nullptr) {
        // Its repaint runs on the wall clock: at a fast rate it would
        // otherwise repaint once per desk tick.
        TrendForm = new TTrendForm(FDeskClock->Wall(), FRecords.Trends(), this);
        TrendForm->OnFitMarked = [this](double from, double to) { return MarkLabFit(from, to); };
        TrendForm->SetTexts();
    }
    // A dock beside or below the desk, never over it.
    DeskDocksOf(*this).Show(TrendForm, QStringLiteral("trends"), TrendForm->windowTitle());
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::EndProgram() {
    FEnding = true;
    // Ends the event loop at its next turn without close events, so no
    // window asks the closing question; before the loop runs, main returns.
    QCoreApplication::exit(0);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (FEnding || FormCloseQuery()) {
        FEnding = true;
        event->accept();
    } else {
        event->ignore();
    }
}

TMsgResult TForm1::AskOperator(const std::string& text, const std::string& caption, std::uint16_t flags) {
    return Ask ? Ask(text, caption, flags) : SMsgBox(MsgWindow, text, caption, flags);
}

void TForm1::TellRefusal(const std::string& text, const std::string& caption) {
    AskOperator(text, caption, OkOnly);
}

bool TForm1::FormCloseQuery() {
    return KeepRunQuery(LangText(TextClosingQuestion), LangText(TextClosingCaption));
}

bool TForm1::NewRunQuery(const std::string& caption) {
    return KeepRunQuery(LangText(TextNewRunQuestion), caption);
}

bool TForm1::KeepRunQuery(const std::string& text, const std::string& caption) {
    const TMsgResult answer = AskOperator(text, caption, YesNoCancel);
    // A box that could not be shown keeps the desk, as Cancel does: closing
    // without an answer could lose the run.
    if (answer == TMsgResult::Cancel || answer == TMsgResult::None) return false;
    if (answer == TMsgResult::Yes) return HistoryList.empty() || SaveResults();
    return true;
}

bool TForm1::SaveResults() {
    FlushInletLine();
    // The message list as it stands when the file is written: a save
    // elsewhere after minutes behind a dialog holds those minutes too.
    const auto lines = [this] { return ResultsMessageLines(); };
    if (ResultsPath.empty()) {
        // An installed program writes into the user's documents folder, made
        // when needed; a folder that cannot be made fails the write, which
        // offers to save elsewhere.
        const TLocations where = FindLocations(ExeDir);
        if (where.Installed) MakeFolders(where.ResultsFolder);
        std::string written;
        const bool saved =
            ::SaveResults(this, where.ResultsFolder, Identifier, HistoryList, lines, SaveUi, &written);
        if (!written.empty()) SaveLabFile(written, true);
        if (!written.empty()) SaveAssessmentFile(written, true);
        return saved;
    }
    // A path of the caller's own (a script's results): written there or not at
    // all, never over one of the run's inputs or a read-only file, and over an
    // earlier file only when the caller allows it. A run without a record
    // writes nothing, as the chooser's way does.
    if (HistoryList.empty()) return true;
    if (const TOutputCheck check = CheckOutput(ResultsPath, {ResultsInputs, ReplaceResults}); !check.Ok()) {
        TWriteTextResult refused;
        refused.Errno = check.Refusal == TOutputRefusal::ReadOnly ? EACCES : EEXIST;
        refused.Error = check.Refusal == TOutputRefusal::ReadOnly
                            ? IoErrorText(EACCES) + " (the file is read-only)"
                        : check.Refusal == TOutputRefusal::Exists ? "a file of that name exists and is kept"
                                                                  : check.Why;
        if (SaveUi.ShowError) SaveUi.ShowError(this, ResultsPath, refused);
        return false;
    }
    const TWriteTextResult result =
        WriteResultsFile(ResultsPath, ResultsHeadingsFromLanguage(), Identifier, HistoryList, lines());
    if (!result.Ok && SaveUi.ShowError) SaveUi.ShowError(this, ResultsPath, result);
    if (result.Ok) SaveLabFile(ResultsPath, false);
    if (result.Ok) SaveAssessmentFile(ResultsPath, ReplaceResults);
    return result.Ok;
}
