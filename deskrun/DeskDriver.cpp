#include "deskrun/DeskDriver.h"

#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "controls/UpDown.h"
#include "desk/Main.h"
#include "desk/StateFile.h"
#include "dialogs/ResultsSave.h"
#include "lab/qt/DropRodDialog.h"
#include "lab/qt/LabForm.h"
#include "model/ReData.h"
#include "platform/DeskClock.h"
#include "platform/Files.h"
#include "platform/OutputFile.h"
#include "platform/VirtualClock.h"
#include "results/ResultsFile.h"
#include "trends/TrendForm.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <filesystem>

TActionQueue::TActionQueue(DeskClock& clock)
    : FClock(clock)
    , FTimer(clock.CreateTimer()) {
    FTimer->SetOnTimer([this] { RunDue(); });
}

TActionQueue::~TActionQueue() = default;

void TActionQueue::At(std::int64_t timeMs, std::function<void()> run) {
    FItems.push({timeMs, FNextOrder++, std::move(run)});
    Arm();
}

void TActionQueue::Clear() {
    FItems = {};
    Arm();
}

void TActionQueue::Arm() {
    if (FItems.empty()) {
        FTimer->SetEnabled(false);
        return;
    }
    // A timer of interval 0 never fires: what is due now runs 1 ms later
    // when it falls due inside a wait (else RunDue's loop takes it at once).
    FTimer->SetInterval(static_cast<int>(std::max<std::int64_t>(1, FItems.top().Time - FClock.Now())));
    FTimer->SetEnabled(true);
}

void TActionQueue::RunDue() {
    while (!FItems.empty() && FItems.top().Time <= FClock.Now()) {
        std::function<void()> run = std::move(const_cast<TItem&>(FItems.top()).Run);
        FItems.pop();
        // Armed for the next item first: this one may wait, and the next
        // must then fire inside its wait.
        Arm();
        run();
    }
}

std::string ActionName(const TScriptAction& a) {
    switch (a.Kind) {
    case TActionKind::Rod: {
        static const char* const names[] = {"BV1", "BV2", "MAN", "AUTO"};
        return std::string("rod ") + names[static_cast<int>(a.Rod)] + (a.Up ? " up" : " down");
    }
    case TActionKind::SourceIn:
        return "source in";
    case TActionKind::SourceOut:
        return "source out";
    case TActionKind::Pump:
        return "pump";
    case TActionKind::RangeAuto:
        return "range auto";
    case TActionKind::RangeDown:
        return "range down";
    case TActionKind::RangeUp:
        return "range up";
    case TActionKind::Auto:
        return "auto";
    case TActionKind::SetPoint:
        return "setpoint " + std::to_string(a.Position);
    case TActionKind::Inlet:
        return "inlet " + std::to_string(a.Position);
    case TActionKind::Scram:
        return "scram";
    case TActionKind::Reset:
        return "reset";
    case TActionKind::Close:
        return a.Answer == TCloseAnswer::Yes  ? "close yes"
               : a.Answer == TCloseAnswer::No ? "close no"
                                              : "close cancel";
    case TActionKind::End:
        return "end";
    case TActionKind::LabMeter:
        return "lab meter";
    case TActionKind::LabFit:
        return "lab fit " + std::to_string(a.Position);
    case TActionKind::LabReading:
        return "lab reading " + std::to_string(a.Position) + (a.Note.empty() ? "" : " " + a.Note);
    case TActionKind::LabDrop:
        return a.Rod == TRodName::BV1 ? "lab drop BV1" : "lab drop BV2";
    case TActionKind::Rate:
        return "rate " + std::to_string(a.Position);
    case TActionKind::Freeze:
        return "freeze " + std::to_string(a.Ms / 1000) + "." + std::to_string(1000 + a.Ms % 1000).substr(1);
    case TActionKind::Backtrack:
        return "backtrack " + TimeOfDayText(a.Ms);
    case TActionKind::SaveState:
        return "save-state " + a.Note;
    }
    return "?";
}

TDeskDriver::TDeskDriver(TForm1& desk, VirtualClock& clock, std::string resultsPath)
    : FDesk(desk)
    , FClock(clock)
    , FResultsPath(std::move(resultsPath)) {
    // A results file that cannot be written is told to the caller, not in a
    // box that no one sees; no other folder is offered.
    // The desk keeps the hook: it writes to a text it shares, not to this.
    FDesk.SaveUi.ShowError = [told = FTold](QWidget*, const std::string& path,
                                            const TWriteTextResult& error) {
        *told = path + ": " + error.Error;
        return false;
    };
    FDesk.SaveUi.ChooseElsewhere = [](QWidget*, const std::string&) { return std::string(); };
}

TActionOutcome TDeskDriver::Click(QAbstractButton* button) {
    // A hidden button cannot be clicked; a disabled one ignores the click.
    if (!button->isVisibleTo(&FDesk) || !button->isEnabled()) return TActionOutcome::Ignored;
    if (OnLiveClick) OnLiveClick(*FAction);
    button->click();
    return TActionOutcome::Done;
}

TActionOutcome TDeskDriver::Step(TUpDown* upDown, int position) {
    // The arrows, one click per step, as the operator moves a spin box.
    if (!upDown->isEnabled()) return TActionOutcome::Ignored;
    if (OnLiveClick) OnLiveClick(*FAction);
    QToolButton* arrow = position > upDown->Position() ? upDown->UpButton() : upDown->DownButton();
    while (upDown->Position() != position) {
        const int before = upDown->Position();
        arrow->click();
        if (upDown->Position() == before) break; // at the end of its range
    }
    return TActionOutcome::Done;
}

TActionOutcome TDeskDriver::Do(const TScriptAction& a) {
    if (FEnded) return TActionOutcome::Ignored;
    FAction = &a;
    switch (a.Kind) {
    case TActionKind::Rod: {
        TCntrlRod* const rods[] = {FDesk.BV1, FDesk.BV2, FDesk.ManRod, FDesk.AutoRod};
        TSpinButton* spin = rods[static_cast<int>(a.Rod)]->SpinButt;
        return Click(a.Up ? static_cast<QAbstractButton*>(spin->UpButton()) : spin->DownButton());
    }
    case TActionKind::SourceIn:
        return Click(FDesk.BitBtn6);
    case TActionKind::SourceOut:
        return Click(FDesk.BitBtn7);
    case TActionKind::Pump:
        return Click(FDesk.Button1);
    case TActionKind::RangeAuto:
        return Click(FDesk.BitBtn5);
    case TActionKind::RangeDown:
        return Click(FDesk.BitBtn3);
    case TActionKind::RangeUp:
        return Click(FDesk.BitBtn4);
    case TActionKind::Auto:
        return Click(FDesk.BitBtn2);
    case TActionKind::SetPoint:
        return Step(FDesk.UpDown1, a.Position);
    case TActionKind::Inlet:
        return Step(FDesk.UpDown2, a.Position);
    case TActionKind::Scram:
        return Click(FDesk.BitBtn1);
    case TActionKind::Reset:
        return Click(FDesk.BitBtn8);
    case TActionKind::Close:
        return Close(a.Answer);
    case TActionKind::End:
        EndProgram();
        return TActionOutcome::Ended;
    case TActionKind::LabMeter:
        FDesk.Meter1->trigger();
        return TActionOutcome::Done;
    case TActionKind::LabFit: {
        // As a drag over the trends from SECONDS ago to now.
        // The trend window is not opened for it: its repaints would cost the
        // run's time and change nothing of what is measured.
        const double now = FDesk.Trends().Empty() ? 0.0 : FDesk.Trends().LastTime();
        if (FDesk.TrendForm != nullptr && FDesk.TrendForm->isVisible())
            FDesk.TrendForm->MarkFit(now - a.Position, now);
        else
            FDesk.MarkLabFit(now - a.Position, now);
        return TActionOutcome::Done;
    }
    case TActionKind::LabReading: {
        // The Lab window's fields filled in and its button pressed.
        FDesk.Readings1->trigger();
        FDesk.LabForm->SecondsBox()->setValue(a.Position);
        FDesk.LabForm->NoteEdit()->setText(QString::fromStdString(a.Note));
        return Click(FDesk.LabForm->TakeButton());
    }
    case TActionKind::LabDrop: {
        // The Lab menu's dialog, its rod chosen and OK pressed.
        FDesk.DropRod1->trigger();
        if (FDesk.DropDialog == nullptr || !FDesk.DropDialog->isVisible()) return TActionOutcome::Ignored;
        FDesk.DropDialog->RodBox()->setCurrentIndex(a.Rod == TRodName::BV1 ? 0 : 1);
        return Click(FDesk.DropDialog->OkButton());
    }
    case TActionKind::Rate:
        for (std::size_t i = 0; i < FDesk.RateItems.size(); ++i)
            if (DeskClock::Rates[i] == a.Position) {
                if (OnLiveClick) OnLiveClick(*FAction);
                FDesk.RateItems[i]->trigger();
                return TActionOutcome::Done;
            }
        return TActionOutcome::Ignored;
    case TActionKind::Freeze:
        return Freeze(a.Ms);
    case TActionKind::Backtrack: {
        // The kept moment within that second of the day (moments lie a few
        // ms after a whole second, as desk time keeps the wall clock's
        // millisecond), else the one just before; the script runs on from
        // there (the menu's choice would freeze the desk).
        const std::int64_t sinceAsked = DayMilliseconds(FDesk.DeskTime().TimeOfDayMilliseconds() - a.Ms);
        const std::optional<std::size_t> moment =
            FDesk.MomentAtOrBefore(DayMilliseconds(a.Ms + std::min<std::int64_t>(999, sinceAsked)));
        if (!moment || FDesk.WaitsRunning() != 0) return TActionOutcome::Ignored;
        if (OnLiveClick) OnLiveClick(*FAction);
        return FDesk.BacktrackTo(*moment, false) ? TActionOutcome::Done : TActionOutcome::Ignored;
    }
    case TActionKind::SaveState: {
        // A whole state only when no command waits, as the menu's.
        if (FDesk.WaitsRunning() != 0) return TActionOutcome::Ignored;
        std::filesystem::path path(a.Note);
        if (path.is_relative() && !ScriptFolder.empty()) path = std::filesystem::path(ScriptFolder) / path;
        // Never over the run's inputs or its results, nor over an earlier
        // file unless the run may replace files.
        TOutputRule rule = OutputRule;
        rule.Inputs.push_back({FResultsPath, "the results file"});
        const TOutputResult written =
            WriteOutputFile(path.string(), WriteStateText(FDesk.CaptureState()), rule);
        if (!written.Ok) {
            FStateError =
                path.string() + " " +
                (written.Refusal == TOutputRefusal::None     ? "could not be written: " + written.Error
                 : written.Refusal == TOutputRefusal::Exists ? written.Error + "; --force replaces it"
                                                             : written.Error);
            return TActionOutcome::StateNotSaved;
        }
        return TActionOutcome::Done;
    }
    }
    return TActionOutcome::Ignored;
}

bool TDeskDriver::WriteResults() {
    // The desk's own writer, to the path given.
    FDesk.ResultsPath = FResultsPath;
    FTold->clear();
    // A run without a record writes nothing, and that is no failure.
    if (HistoryList.empty() || WritesNothing) {
        FSaved = false;
        FSaveError.clear();
        return true;
    }
    FSaved = FDesk.SaveResults();
    FSaveError = FSaved ? std::string() : FTold->empty() ? "the desk's writer failed" : *FTold;
    // Saved, the only error told is the lab file's.
    FLabError = FSaved ? *FTold : std::string();
    return FSaved;
}

TActionOutcome TDeskDriver::Close(TCloseAnswer answer) {
    if (WritesNothing && answer == TCloseAnswer::Yes) answer = TCloseAnswer::No;
    if (OnLiveClick) OnLiveClick(*FAction);
    // The menu item Exit1, as the operator closes the window, and the
    // answer to the closing question.
    FDesk.Ask = [answer](const std::string&, const std::string&, std::uint16_t) { return answer; };
    FDesk.ResultsPath = FResultsPath;
    const bool hadRecords = !HistoryList.empty();
    FTold->clear();
    FDesk.Exit1->trigger();
    FDesk.Ask = nullptr;
    if (!FDesk.Ending()) {
        if (answer != TCloseAnswer::Yes) return TActionOutcome::Done;
        FSaveError = FTold->empty() ? "the desk's writer failed" : *FTold;
        return TActionOutcome::SaveFailed;
    }
    FSaved = answer == TCloseAnswer::Yes && hadRecords;
    FLabError = FSaved ? *FTold : std::string();
    FEnded = true;
    // The program ends: every wait returns, as when the event loop quits.
    FClock.SetQuitting(true);
    return TActionOutcome::Ended;
}

TActionOutcome TDeskDriver::Freeze(std::int64_t wallMs) {
    if (FDesk.Frozen()) return TActionOutcome::Ignored;
    if (OnLiveClick) OnLiveClick(*FAction);
    FDesk.Freeze1->trigger();
    // The wall clock runs on while the desk stands; then Run, as the
    // operator would choose it.
    FFreezeEnd = StartTimer(FClock, static_cast<int>(std::min<std::int64_t>(wallMs, 1'000'000'000)), [this] {
        FFreezeEnd->SetEnabled(false);
        if (!FEnded && FDesk.Frozen()) FDesk.Freeze1->trigger();
        // Gone after its own tick: a timer may be destroyed inside its callback.
        FFreezeEnd.reset();
    });
    return TActionOutcome::Done;
}

void TDeskDriver::EndProgram() {
    // The run's results as they stand when it ends; first, as the end quits
    // every event loop, the one of a box that tells of a failure too.
    WriteResults();
    FDesk.EndProgram();
    FEnded = true;
    FClock.SetQuitting(true);
}

void RunScriptActions(VirtualClock& clock, TDeskDriver& driver, const TDeskScript& script,
                      const std::function<void(const TScriptAction&, TActionOutcome)>& onAction,
                      const std::function<void(std::int64_t)>& advance) {
    DeskClock& desk = driver.Desk().DeskTime();
    TActionQueue queue(desk);
    // One action waits in the queue at a time: each puts the next in before it
    // runs, so the next still comes at its time while this one waits.
    TScriptClicks clicks(script.Actions);
    std::function<void(const TScriptAction&)> run = [&](const TScriptAction& action) {
        TScriptAction next;
        if (clicks.Next(next)) queue.At(next.TimeMs, [&run, next] { run(next); });
        const TActionOutcome outcome = driver.Do(action);
        if (onAction) onAction(action, outcome);
    };
    TScriptAction first;
    if (clicks.Next(first)) queue.At(first.TimeMs, [&run, first] { run(first); });
    queue.RunDue();
    // The wall clock runs until desk time reaches the script's end. Once the
    // program has ended no timer fires, so the advance stops there; a frozen
    // desk runs on when its freeze ends. advance, when given, moves the wall
    // clock on paced (in a class), else as fast as it runs.
    while (!driver.Ended() && desk.Now() < script.EndMs) {
        if (desk.Frozen() && !driver.Freezing()) break;
        const std::int64_t ahead = script.EndMs - desk.Now();
        const std::int64_t step =
            desk.Frozen() ? 1000 : std::max<std::int64_t>((ahead + desk.Rate() - 1) / desk.Rate(), 1);
        if (advance)
            advance(step);
        else
            clock.Advance(step);
    }
}
