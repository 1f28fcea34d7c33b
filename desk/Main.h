#pragma once
// The desk window: four panels with the rods, the source, the two meters, the
// SCRAM box, automatic control, the temperatures, the pump and the operator
// message list; the 100 ms desk cycle that joins them to the reactor model;
// the operator's commands; and the protection logic with SCRAM and reset.
//
// The members are defined in files of one idea each, and these are all the
// desk's files:
//   MainLayout.cpp     the controls, FormCreate, SetTexts, the window's place
//   DeskCycle.cpp      the tick, the period and the message list
//   Commands.cpp       the operator's handlers
//   Protection.cpp     interlocks, trips, DoScram, reset
//   StartAndClose.cpp  the start with the identifier, the help and trend
//                      windows, the close request and saving the results
//   WindowPlaces.cpp   where the help window opens beside the desk
//   Keyboard.cpp       F12, the menu's keys, the Tab order, the focus ring
//   Guidance.cpp       what blocks the next step, the warnings before a trip
//   StatusLine.cpp     the status line under the desk and the tooltips
//   Lab.cpp            the lab: the reactivity meter's read-out, the fit
//                      marked in the trends, the Lab window's readings
//   DeskTime.cpp       the Time menu: freeze, the rates, the frozen desk's gate
//   DeskState.cpp      the whole state: capture and restore
//   Backtrack.cpp      the kept moments and going back to one
//   Faults.cpp         malfunctions of the parts, lessons, the instructor's lines
//   InstructorForm.cpp the instructor's window (Ctrl+Shift+I)
//   RunRecords.h       the record of the run, Qt-free: cut by a backtrack, cleared by a new run
//   DeskControls.h     the controls in their panels
// The desk's look (colours, faces, texts) is platform/qt/DeskLook.h; the
// up-down spin boxes are controls/UpDown.h.

#include "desk/DeskAssessment.h"
#include "desk/DeskControls.h"
#include "desk/DeskState.h"
#include "desk/Guidance.h"
#include "desk/StateFields.h"
#include "dialogs/ResultsSave.h"
#include "lab/LabBench.h"
#include "lessons/Lesson.h"
#include "model/Outputfv.h"
#include "model/ReData.h"
#include "platform/Clock.h"
#include "platform/DeskClock.h"
#include "platform/MsgResult.h"
#include "platform/OutputFile.h"
#include "trends/data/TrendStore.h"

#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCloseEvent;
class QDialog;
class QDockWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TCntrlRod;
class TCriteriaView;
class TLabForm;
class TDropRodDialog;
class TMeterForm;
class TMuszer;
class TPanel;
class TSMsg;
class TShape;
class TTrendForm;
class TUpDown;

// Globals of the desk: the power at the moment automatic control was switched
// on, the set-point it regulates to, and the power seen by the previous tick.
extern double SetPointBase;
extern double SetPoint;
extern double PrevPower;

class TFocusRing;
class TInstructorForm;

class TForm1 : public QMainWindow, public TDeskReadings, public TDeskControls {
    Q_OBJECT
public:
    // Every timer of the desk runs on the desk's own clock, in desk time, over
    // the clock given (the wall clock), which must outlive the window.
    explicit TForm1(TClock& clock, QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- Layout and captions ----
    void FormCreate();
    // Fills every caption from the chosen language.
    void SetTexts();
    // The window's activation: re-applies the captions.
    void FormActivate();
    // Sizes the window to the desk's design where that fits the screen's
    // available area, else scaled down to fit (not below the smallest
    // scale); then puts it at its designed place when that fits, otherwise
    // centres it on the available area.
    void PlaceOnScreen();

    // ---- Any size ----
    // The panels' area: the desk in the design's pixels, scaled to the
    // window and centred in it.
    QWidget* DeskCanvas = nullptr;
    // The desk's scale now (1: its design size).
    double DeskScale() const;
    // The largest scale that keeps the desk's proportions in the window's
    // central area, within the smallest and largest scale; the desk takes it.
    void FitDesk();
    // The captions sized to their texts, the headings centred.
    void PlaceCaptions();
    // The desk time's part of the status line is wide enough for any time.
    void FitStatusTime();
    // The scale at which the whole window fits an available area.
    double ScaleToFit(const QRect& available) const;
    // The available area of the desk's screen (a full HD screen without one).
    QRect AvailableArea() const;

    // ---- The keyboard ----
    // F12 for SCRAM, F1 and Ctrl+Q on the menu, the Tab order, the focus ring.
    void SetUpKeyboard();
    // The menu's items with their Alt letters.
    void SetMenuTexts(const QString& exit, const QString& trends, const QString& help);
    // Drawn around the control that has the focus.
    TFocusRing* FocusRing = nullptr;

    // ---- The desk cycle ----
    void Timer1Timer();
    void PrepareStep();
    // Writes the merged inlet line that waits for its value to stand, if any
    // (before the message list is saved).
    void FlushInletLine();
    void AfterStep();

    // ---- Guidance: the status line, the warnings, the tooltips ----
    void BuildStatusLine();
    // The status line as the desk stands (after a restore: no stale part).
    void ShowStatusLine();
    // After every tick: what blocks the next step, the warnings before a
    // trip (with their trend marks) and the desk time, and the lock reasons
    // of the controls' tooltips. Writes no message line.
    void ShowGuidance();
    // The tooltips of the controls and read-outs, in the chosen language.
    void SetToolTips();
    // The parts of the status line: what blocks the next step, the warnings
    // and the desk time.
    QLabel* StatusBlock = nullptr;
    QLabel* StatusWarning = nullptr;
    QLabel* StatusTime = nullptr;
    const TTripWarnings& Warnings() const { return FWarnings; }
    // The student's actions so far, and the time of day of the last ("" none).
    std::int64_t OperatorActions() const { return FActions; }
    const std::string& LastActionTime() const { return FLastActionTime; }
    TBlock Block() const { return FBlock; }

    // ---- Operator commands ----
    void BitBtn6Click();                  // source in
    void BitBtn7Click(bool fromOperator); // source out; silent when not from the operator
    void Timer2Timer();                   // one step of the source drive
    void Button1Click();                  // pump on/off
    void BitBtn5Click();                  // power range automatic/manual
    void BitBtn3Click();                  // power range one decade down
    void BitBtn4Click();                  // power range one decade up
    void BitBtn2Click();                  // automatic control on/off
    void Edit2Change();                   // the set-point from UpDown1
    void Edit8Change();                   // the inlet read-out from UpDown2
    void Exit1Click();
    void Help1Click();
    // Opens the trend window beside the desk (not modal).
    void Trend1Click();

    // ---- Protection ----
    void BitBtn1Click(); // SCRAM button
    void BitBtn8Click(); // reset
    // Drops the rods, switches automatic control off, lights the lamp, logs
    // the reason held in BitBtn1's Tag and drives the source out.
    void DoScram();
    // Trip state: the SCRAM lamp's colour, red while tripped.
    bool Tripped() const;

    // ---- Start and end ----
    // The dialogs the desk opens: the identifier dialog at the first
    // activation, the help window from the menu. Null: not shown.
    QDialog* Bejelentkez = nullptr;
    QDialog* SugoForm = nullptr;
    // The close request: asks whether to save, and on Yes writes the results
    // file; returns whether the window may close.
    bool FormCloseQuery();
    // The same question before a new run (from a state, or a lesson's), under
    // the caption of what starts it.
    bool NewRunQuery(const std::string& caption);
    // Asks the desk's questions and tells its refusals: the message box result
    // (Cancel, Yes, No, OK). The program shows the desk's message box; a script
    // answers.
    std::function<TMsgResult(const std::string& text, const std::string& caption, std::uint16_t flags)> Ask;
    // Ask when a script answers, else the desk's message box.
    TMsgResult AskOperator(const std::string& text, const std::string& caption, std::uint16_t flags);
    // A refusal of the desk's in a box with OK only.
    void TellRefusal(const std::string& text, const std::string& caption);
    // Where Yes writes the results file; empty: in FindLocations' results
    // folder (beside the executable in a build tree), named after the
    // identifier, with the offer to save elsewhere when that fails.
    std::string ResultsPath;
    // When set (the program sets it) and the program is installed, the first
    // activation writes a message line that names where the results file goes.
    bool TellResultsFolder = false;
    // Whether a file already at ResultsPath may be replaced (never when it
    // is read-only).
    bool ReplaceResults = true;
    // The files the run reads (a script, a state, a data file): never
    // written over by the results file at ResultsPath.
    std::vector<TOutputInput> ResultsInputs;
    // The error box and the chooser of a failed save; tests put in their own.
    TResultsSaveUi SaveUi = StandardResultsSaveUi();
    // Writes the results file of the run; false when it could not be written
    // (the operator was told), so the window stays open.
    bool SaveResults();
    // Ends the program without the closing question and writes nothing.
    void EndProgram();
    bool Ending() const { return FEnding; }

    // ---- Desk time ----
    // The desk's clock: its time of day, its rate and whether it is frozen.
    DeskClock& DeskTime() const { return *FDeskClock; }
    // Freezes the desk or runs it on, with the line "Frozen" or "Running";
    // nothing when it is so already.
    void SetFrozen(bool frozen);
    bool Frozen() const;
    // The Freeze / Run item, Pause and Ctrl+Space: the other of the two.
    void FreezeClick();
    // Runs desk time at one of DeskClock::Rates, with the line "Time: 10×";
    // nothing for the rate it runs at already or a rate not offered.
    void SetRate(int rate);
    int Rate() const;
    // A short explanation in the window's status bar for a few seconds.
    void TellBlocked(const QString& text);
    QMenu* Time1 = nullptr;
    QAction* Freeze1 = nullptr;
    QAction* Backtrack1 = nullptr;
    std::vector<QAction*> RateItems; // one per DeskClock::Rates, in order
    // The plain mark of a rate that is not 1×, and the frozen desk's banner.
    QLabel* RateMark = nullptr;
    QLabel* FrozenBanner = nullptr;

    // ---- The whole state ----
    // What the desk is now; only while no command waits (WaitsRunning() == 0).
    TDeskState CaptureState() const;
    // Puts the desk back into a state taken from this run: every part of it,
    // with desk time and the phases of the desk's timers, the malfunctions
    // and the lesson's progress; every record of the run is cut back to it
    // (Records().CutAt) and the views show it. Writes no line and leaves
    // freeze and rate as they are. Only while no command waits.
    void RestoreState(const TDeskState& state);
    // Starts a new run from a state (one read from a state file): every
    // record of the run and the kept moments start empty (Records().Clear),
    // desk time runs on from now with the state's time of day and the phases
    // of its timers; a lesson that plays plays on. Writes no line but the
    // rate's when desk time runs fast. False
    // (nothing changed) while a command waits.
    bool StartFromState(const TDeskState& state);
    static std::vector<TStateField> MakeStateFields(); // the rows of DeskStateFields()

    // ---- State files ----
    QAction* SaveState1 = nullptr;
    QAction* OpenState1 = nullptr;
    // The file chosen in the save (true) or open (false) dialog; empty when
    // the operator gives up. The program shows a file dialog; a test answers.
    std::function<std::string(bool save)> ChooseStateFile;
    // The state now into a state file; false, with a message box, when it
    // could not be written (or while a command waits, told in the status bar).
    bool SaveStateFile(const std::string& path);
    // Reads a state file and, once the current run's closing question is
    // answered (Yes saves it, Cancel keeps the run), starts a new run from
    // it with the line "The run starts from the state ...". A file refused is
    // told in a message box with its line and reason, and the desk runs on
    // as it was. ask: false skips the question (the first start). Given
    // refused, a refusal's text goes there instead of a box (a command from
    // the class, which answers with it; nobody at the desk is asked).
    bool OpenStateFile(const std::string& path, bool ask = true, std::string* refused = nullptr);
    void SaveState1Click();
    void OpenState1Click();
    std::string StateFileDialog(bool save);

    // ---- Backtrack ----
    // A moment is kept every 10 s of desk time, at the end of a tick at
    // which no command waits, for the last 60 minutes of desk time.
    static constexpr std::int64_t MomentEveryMs = 10'000;
    static constexpr std::int64_t MomentsKeptMs = 3'600'000;
    const std::deque<TDeskState>& Moments() const { return FMoments; }
    // The kept moment at or just before a desk time of day (ms since
    // midnight, within the last day); none when every kept moment is later.
    std::optional<std::size_t> MomentAtOrBefore(std::int64_t timeOfDayMs) const;
    // The moment's line in the backtrack list: its time and the message
    // lines around it (the last before it, the first after it).
    QString MomentLabel(std::size_t index) const;
    // Takes the run back to a kept moment: restores it, drops the moments
    // after it, writes "Run taken back from ... to ..." and, when asked,
    // freezes the desk there. False (and the operator told) while a command
    // waits, or for a moment that is not kept.
    bool BacktrackTo(std::size_t index, bool freeze);
    // The Backtrack item: the list of kept moments; the one chosen is gone back to, frozen.
    void Backtrack1Click();

    // ---- Messages ----
    // Appends "hh:mm:ss - text" as a new last message line and shows it in
    // Memo1 (which only shows the lines: it is read-only), and marks it on
    // the trends' time axis as the kind of line it is.
    void AddMessage(const QString& text, TTrendMarkKind kind = TTrendMarkKind::Command);
    void AddMessage(const std::string& text, TTrendMarkKind kind = TTrendMarkKind::Command);
    // Called with each message line as it is written (the class link's); empty: none.
    std::function<void(const QString& line)> OnMessageLine;
    // The student's note: a message line of its own, marked as the student's, without
    // control characters, at most NoteMaxLength long; false (no line) when empty.
    static constexpr int NoteMaxLength = 200;
    bool AddNote(const QString& text);
    // The note field under the message list: Enter writes its text as a note.
    QLineEdit* NoteEdit = nullptr;

    // ---- The record of the run ----
    const TRunRecords& Records() const { return FRecords; }
    // One sample per tick and a mark per message line, for the trend window.
    const TTrendStore& Trends() const { return FRecords.Trends(); }
    // The trend window once it has been opened; null before.
    TTrendForm* TrendForm = nullptr;
    // Every message line, the first (empty at start) included.
    QStringList MessageLines() const;

    // ---- The lab ----
    // The meter fed each tick, the marked fit and the readings.
    TLabBench& Lab() { return FLab; }
    const TLabBench& Lab() const { return FLab; }
    // Opens the meter's read-out beside the desk (not modal).
    void Meter1Click();
    // Opens the Lab window beside the desk (not modal).
    void Readings1Click();
    // The model's step output: the history recorder and the lab's points
    // (installed at the start; removed when the desk goes).
    void InstallStepOutput();
    void RemoveStepOutput();
    // Marks the fit over [from, to] of the trends' times; returns its line.
    QString MarkLabFit(double from, double to);
    // A reading now: the rods, the power over the last seconds, the marked fit.
    void TakeLabReading(const std::string& note, int seconds);
    // The Lab menu's dialog (not blocking) and the drop of a safety rod (0, 1) alone (Lab.cpp).
    void DropRod1Click();
    bool DropSafetyRod(int rod);
    // The windows once opened; null before.
    TMeterForm* MeterForm = nullptr;
    TLabForm* LabForm = nullptr;
    QMenu* Lab1 = nullptr;
    QAction* Meter1 = nullptr;
    QAction *Readings1 = nullptr, *DropRod1 = nullptr;
    TDropRodDialog* DropDialog = nullptr;
    // Where the last results file went (empty before one was written).
    const std::string& SavedResultsPath() const { return FSavedPath; }
    // ---- Lessons and malfunctions ----
    // Starts or ends a malfunction, with the instructor's line; false when
    // it changes nothing (a clear of a fault that does not hold).
    bool ApplyFault(const TFaultAction& action);
    // Whether the fault holds now (a drop and a step: never, they are events).
    bool FaultHolds(const TFault& fault) const;
    // The fault's name in the chosen language, as the instructor sees it.
    QString FaultName(const TFault& fault) const;
    // Plays the lesson's faults and conditions from this moment on, its
    // times counted from here; name is told in the instructor's line.
    void StartLesson(const TLesson& lesson, const std::string& name);
    // The lesson's assessment (null: a lesson without criteria, or none), its
    // file's text at this moment, and that file beside the results file.
    const TDeskAssessment* Assessment() const { return FAssessment.get(); }
    std::string AssessmentFileText() const;
    void SaveAssessmentFile(const std::string& resultsPath, bool replace);
    // The criteria beside the desk and in the instructor's window, as they stand.
    void ShowCriteria();
    QDockWidget* CriteriaDock = nullptr;
    TCriteriaView* CriteriaView = nullptr;
    // Reads a lesson file and starts it; a file that cannot be taken is told
    // in a box with its line and reason, and the desk runs on as it was. A
    // lesson with initial conditions starts a new run: the run so far is
    // offered for saving as a close offers it, or, given keepRun, handed to
    // it instead (false keeps the desk as it was). Given refused, a
    // refusal's text goes there instead of a box.
    bool OpenLessonFile(const std::string& path, const std::function<bool()>& keepRun = {},
                        std::string* refused = nullptr);
    // The command line's state and lesson (either may be empty), once the
    // operator is at the desk: the run starts from them without the closing
    // question, as the seconds before the identifier are no run of anyone's
    // yet. A file refused is told and the desk runs on.
    void OpenStartFiles(const std::string& statePath, const std::string& lessonPath);
    // The shipped lessons and states (lessons/ in the data folder), where the
    // dialogs that open them start; empty when there is none.
    std::string ShippedLessonsFolder() const;
    // The menu's "Open lesson...": the file dialog, then OpenLessonFile.
    void OpenLesson1Click();
    // The instructor's window (Ctrl+Shift+I; named only in the teachers' help).
    void InstructorClick();
    TInstructorForm* InstructorForm = nullptr;
    // The instructor's lines, "hh:mm:ss - Instructor: ...", in time order;
    // never in the operator's message list.
    std::vector<std::string> InstructorLines() const { return FRecords.InstructorLines(); }
    // Hears each new instructor line.
    std::function<void(const QString&)> OnInstructorLine;
    // The message lines with the instructor's merged in: what the results file holds.
    std::vector<std::string> ResultsMessageLines() const { return FRecords.ResultsLines(); }
    TFaultParts FaultParts;
    QAction* OpenLesson1 = nullptr;

    // ---- What the history reads ----
    double SourcePosition() const override;
    double WorthBV1() const override;
    double WorthBV2() const override;
    double WorthMan() const override;
    double WorthAuto() const override;

    // ---- State, read by tests and tools ----
    int SourcePos = 100;
    bool SourceIn = false;
    double PrevPeriod = 0.0;
    int PrevStatusBV1 = 0, PrevStatusBV2 = 0, PrevStatusMan = 0, PrevStatusAuto = 0;
    bool FirstActivation = false;
    // How many source, SCRAM and reset waits are running now.
    int WaitsRunning() const { return FWaitsRunning; }
    TClock& Clock() const { return FClock; }
    // The message box whose captions SetTexts fills; null until the program makes it.
    TSMsg* MsgWindow = nullptr;

    // ---- The desk's timers (the controls are TDeskControls') ----
    std::unique_ptr<TTimer> Timer1;
    std::unique_ptr<TTimer> Timer2;

protected:
    void changeEvent(QEvent* event) override;
    // While frozen, the desk's controls take no click and no key.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Asks text under caption: Yes saves the run (false when the save fails),
    // No lets it go, Cancel (or a box that could not be shown) keeps it.
    bool KeepRunQuery(const std::string& text, const std::string& caption);
    void BuildControls();
    // The Time menu, the rate mark and the frozen banner; their captions.
    void BuildTimeControls();
    void SetTimeTexts();
    // The window title, the mark and the banner as the rate and freeze stand.
    void ShowTime();
    // True (and the operator told) when the desk is frozen: the command does nothing.
    bool FrozenRefuses();
    // At the end of a tick: a new moment when one is due.
    void KeepMoment();
    // The captions and lamps that follow the pump, the range mode and
    // automatic control.
    void ShowPump();
    void ShowRangeMode();
    void ShowAutoControl();
    // The four top-level panels, hidden behind the identifier dialog.
    void ShowPanels(bool shown);
    // The steps of AfterStep that protect the reactor.
    void Interlocks();
    void PeriodStep();
    void OverloadTrip();
    void CoolantTrip();
    void ModelFaultLine();
    // The inlet temperature's line: at once for a single change, merged for
    // changes within a second of the last line.
    void InletChanged(double v);
    void InletLine(double v);
    // Runs DoScram with a reason (BitBtn1's Tag); nothing while tripped.
    void Trip(int reason);
    // The power meter's manual range at the start: exponent 0, or the decade
    // of a start power that would overload it there.
    void StartRange();
    // Waits, serving events, while the source has not reached the end that
    // the drive is sent to; false when the drive was sent the other way
    // meanwhile (or the wait could not end), so the caller writes no closing line.
    bool WaitForSource(bool inward);
    // Logs a change of the rod's motion status under its name (text nameText
    // followed by nameEnd).
    void StatusLine(TCntrlRod* rod, int& prevStatus, int nameText, const QString& nameEnd);
    // The pump on or off with its lamp, label and line.
    void SetPump(bool on);
    // The meters as their malfunctions let them show the true values.
    void ShowPower(double p);
    void ShowPeriod(double period, bool measured);
    // The lesson's faults and conditions due at this tick.
    void LessonTick();
    // A student's action: ends the wait for a response to each fault begun.
    void OperatorActed();
    void WatchOperator();
    void AddInstructorLine(const QString& text);
    TCntrlRod* RodOf(int index) const;
    int& PrevStatusOf(int rod); // the status its message line was last written for

    // The lock reason of a control's tooltip (0: none), for the rods by index.
    int LockReason(const TCntrlRod* rod) const;
    void ShowLockTips();
    void SetTip(QWidget* widget, int tip, int lock);

    // Made before and gone after the desk's own timers; timers of the desk's
    // children that outlive it (they go with the window's base) are idle.
    // Declared before FClock, which is bound to it.
    std::unique_ptr<DeskClock> FDeskClock;
    TClock& FClock;
    std::unique_ptr<class TDeskScaler> FScaler;
    TTripWarnings FWarnings;
    TBlock FBlock = TBlock::None;
    bool FResetWaiting = false;
    // The window's title without the rate.
    QString FTitle;
    std::deque<TDeskState> FMoments;
    // Bumped each time the source drive changes direction: a wait begun under
    // an older value has been superseded.
    std::uint64_t FSourceDirection = 0;
    int FWaitsRunning = 0;
    // The first tick has no previous power, so no rate and no period.
    bool FHavePrevPower = false;
    int FFaultsSeen = 0;
    bool FFaulting = false;
    bool FEnding = false;
    TLabBench FLab;
    // Declared after FLab, which it refers to.
    TRunRecords FRecords{HistoryList, FLab};
    std::string FSavedPath;
    // Writes the lab file beside the results file when the lab was used (chosen: in the desk's own folder).
    void SaveLabFile(const std::string& resultsPath, bool chosen);
    // The lab's windows after a tick.
    void LabTick();
    // The lab's menu and windows in the chosen language.
    void SetLabTexts();
    bool FActivating = false;
    int FFaultShown = 0;
    // Desk ticks counted by PrepareStep, and the inlet line's merging in ticks.
    static constexpr std::int64_t InletMergeTicks = 10;
    std::int64_t FTicks = 0;
    std::int64_t FInletLineTick = -1;
    std::int64_t FInletChangeTick = 0;
    double FInletLineValue = 0.0;
    double FInletPendingValue = 0.0;
    bool FInletPending = false;
    // The inlet setting that a drift runs from (the read-out's value).
    double FInletSetting = 0.0;
    // The lesson that plays, with the desk time it began at.
    std::unique_ptr<TLessonRunner> FLesson;
    std::unique_ptr<TDeskAssessment> FAssessment;
    void StartAssessment(const TLesson& lesson, const std::string& name);
    void AssessmentEvent(TCriterionEvent event, const TFault* fault = nullptr);
    // Whether the lesson forbids the backtrack (or Open state), told in the
    // status line.
    bool LessonForbids(bool backtrack);
    QString AssessmentWarning() const;
    std::int64_t FLessonStartMs = 0; // desk time when the lesson began
    // Faults begun that the student has not answered yet: when, and the name.
    std::vector<std::pair<std::int64_t, std::string>> FAwaiting;
    std::int64_t FActions = 0;
    std::string FLastActionTime;
    std::size_t FShownLines = 1; // message lines Memo1 shows, and the records' cuts seen
    std::uint64_t FShownCuts = 0;
    // Memo1 shows the records' message lines (rebuilt after a cut).
    void ShowMessages();
    void RestoreProgress(const TDeskState& state); // faults, the lesson, the awaited responses
    void NoteEntered();
};
