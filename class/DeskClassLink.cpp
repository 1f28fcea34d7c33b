#include "class/DeskClassLink.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "class/ClassTexts.h"
#include "controls/CntRod.h"
#include "desk/Main.h"
#include "dialogs/ResultsSave.h"
#include "model/ReData.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/NumberFormat.h"
#include "results/ResultsFile.h"
#include "texts/LangText.h"

#include <QHostInfo>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <cstdio>
#include <unistd.h>

namespace {

QString ClassText(int number) {
    return QString::fromStdString(LangText(number));
}

std::string NotHere(const char* what) {
    return std::string(what) + " is not available on this desk";
}

// The desk's own clock, as its Time menu sets it.
std::string DeskFreeze(TForm1& desk, bool frozen) {
    desk.SetFrozen(frozen);
    return {};
}

std::string DeskRate(TForm1& desk, double rate) {
    for (const int offered : DeskClock::Rates)
        if (rate == offered) {
            desk.SetRate(offered);
            return {};
        }
    return "the desk runs at 1, 2, 5, 10 or 30 times the wall clock";
}

} // namespace

TFormDeskControl::TFormDeskControl(TForm1& desk, std::string resultsFolder, bool showBoxes)
    : FDesk(desk)
    , FFolder(std::move(resultsFolder))
    , FShowBoxes(showBoxes) {}

std::string TFormDeskControl::Freeze() {
    std::string why = OnFreeze ? OnFreeze(true) : DeskFreeze(FDesk, true);
    if (why.empty()) {
        if (!FFrozen) FDesk.AddMessage(ClassText(TextClassFrozen), TTrendMarkKind::Other);
        FFrozen = true;
    }
    return why;
}

std::string TFormDeskControl::Run() {
    std::string why = OnFreeze ? OnFreeze(false) : DeskFreeze(FDesk, false);
    if (why.empty()) {
        // Lines are stamped with desk time, which stood still: this one comes
        // once time runs again.
        if (FFrozen) FDesk.AddMessage(ClassText(TextClassRunning), TTrendMarkKind::Other);
        FFrozen = false;
    }
    return why;
}

std::string TFormDeskControl::SetRate(double rate) {
    std::string why = OnRate ? OnRate(rate) : DeskRate(FDesk, rate);
    if (why.empty()) {
        FRate = rate;
        FDesk.AddMessage(ClassText(TextClassRate) + QString::number(rate, 'g', 4), TTrendMarkKind::Other);
    }
    return why;
}

namespace {

// A name from the wire that names a shipped file of that kind: one plain
// file name with the extension, never a path.
bool ShippedName(const std::string& name, std::string_view extension) {
    return name.size() > extension.size() && name.front() != '.' &&
           name.find_first_of("/\\") == std::string::npos &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

} // namespace

std::string TFormDeskControl::LoadState(const std::string& name) {
    if (OnLoadState) return OnLoadState(name);
    if (LessonsFolder.empty()) return NotHere("loading an initial condition");
    if (!ShippedName(name, ".state"))
        return "an initial condition is named by its file in the lessons folder, as "
               "subcritical-source-in.state";
    const std::string path = LessonsFolder + name;
    if (!FileExists(path)) return "no initial condition " + name + " on this desk";
    if (FDesk.WaitsRunning() != 0) return "a command of the operator's is running; try again";
    // The run so far is kept as a hand-in keeps it, under a free name, before
    // the new run starts from the state: nothing is lost and nobody is asked.
    if (!HistoryList.empty()) {
        std::string fileName, text;
        if (std::string why = SaveRun(fileName, text); !why.empty()) return why;
    }
    // A refusal is told to the class, not in a box at the student's desk.
    std::string refused;
    if (FDesk.OpenStateFile(path, false, &refused)) return {};
    return "the initial condition " + name + " could not be read" + (refused.empty() ? "" : ": " + refused);
}

std::string TFormDeskControl::StartLesson(const std::string& name) {
    if (OnStartLesson) return OnStartLesson(name);
    if (LessonsFolder.empty()) return NotHere("starting a lesson");
    // Only a shipped lesson, named as it stands in the lessons folder: a name
    // from the wire never reaches another folder.
    if (!ShippedName(name, ".lesson"))
        return "a lesson is named by its file in the lessons folder, as stuck-rod.lesson";
    const std::string path = LessonsFolder + name;
    if (!FileExists(path)) return "no lesson " + name + " on this desk";
    // A lesson from its initial conditions starts a new run: the run so far
    // is kept as for an initial condition alone, and nobody at the desk is asked.
    std::string why, refused;
    const bool started = FDesk.OpenLessonFile(
        path,
        [&] {
            if (HistoryList.empty()) return true;
            std::string fileName, text;
            why = SaveRun(fileName, text);
            return why.empty();
        },
        &refused);
    if (!why.empty()) return why;
    if (started) return {};
    return "the lesson " + name + " could not be read" + (refused.empty() ? "" : ": " + refused);
}

namespace {

// A malfunction named as a lesson writes it ("rod BV1 stuck", "pump trip"),
// sprung or cleared on the desk; empty when done, else why not.
std::string DeskFault(TForm1& desk, const std::string& name, bool clear) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < name.size()) {
        while (at < name.size() && name[at] == ' ') ++at;
        const std::size_t end = std::min(name.find(' ', at), name.size());
        if (end > at) words.push_back(std::string_view(name).substr(at, end - at));
        at = end;
    }
    TFaultAction action;
    action.Clear = clear;
    if (std::string why = ParseFault(words, clear, action.Fault); !why.empty()) return why;
    if (!clear && action.Fault.Kind == TFaultKind::ReactivityStep &&
        !SampleReactivityHolds(desk.FaultParts.Reactivity + action.Fault.Value))
        return "the samples' reactivity would be beyond " + FormatReal(MaxSampleReactivity) + " $ either way";
    return desk.ApplyFault(action) ? std::string() : "the malfunction does not hold";
}

} // namespace

std::string TFormDeskControl::Fault(const std::string& name) {
    return OnFault ? OnFault(name) : DeskFault(FDesk, name, false);
}

std::string TFormDeskControl::Clear(const std::string& name) {
    if (OnClear) return OnClear(name);
    if (!name.empty()) return DeskFault(FDesk, name, true);
    // Every malfunction that holds.
    for (const std::string& each : EveryClearWords()) DeskFault(FDesk, each, true);
    return std::string();
}

std::string TFormDeskControl::ShowText(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    FDesk.AddMessage(ClassText(TextClassTeacher) + shown, TTrendMarkKind::Other);
    if (FShowBoxes) {
        // Not modal: the desk runs on while the student reads it.
        auto* box = new QMessageBox(QMessageBox::Information, ClassText(TextClassMessageCaption), shown,
                                    QMessageBox::Ok, &FDesk);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    }
    return {};
}

std::string TFormDeskControl::HandIn(std::string& fileName, std::string& text) {
    if (HistoryList.empty()) return "the run has no history record yet";
    if (std::string why = SaveRun(fileName, text); !why.empty()) return why;
    FDesk.AddMessage(ClassText(TextClassHandedIn) + QString::fromStdString(fileName), TTrendMarkKind::Other);
    // The text handed in holds the run as it was saved; the line above is
    // the desk's own record that it went.
    return {};
}

std::string TFormDeskControl::SaveRun(std::string& fileName, std::string& text) {
    FDesk.FlushInletLine();
    std::string path = ResultsFilePath(FFolder, Identifier);
    // A file of that name (an earlier hand-in or a saved run) is kept.
    if (WouldReplaceFile(path) || path == Reserved) path = FreeResultsPath(path);
    // As the desk's own save: the instructor's lines merged in by time.
    const std::vector<std::string> lines = FDesk.ResultsMessageLines();
    text = ResultsFileText(ResultsHeadingsFromLanguage(), Identifier, HistoryList, lines);
    const TWriteTextResult written = WriteTextFile(path, text);
    if (!written.Ok) return "the results file " + path + " could not be written: " + written.Error;
    const std::size_t slash = path.find_last_of('/');
    fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    return {};
}

std::string ClassDeskName(const TClassSettings& settings) {
    if (!settings.User.empty()) return settings.User;
    const std::string machine = QHostInfo::localHostName().toStdString();
    const char* user = std::getenv("USER");
    return OpenRoomDeskName(machine, user ? user : std::to_string(::getuid()));
}

TDeskClassLink::TDeskClassLink(TForm1& desk, TClassDeskControl& control, TClassSettings settings,
                               std::string deskName)
    : FDesk(desk)
    , FControl(control)
    , FSettings(std::move(settings))
    , FDeskName(std::move(deskName)) {
    const std::string& c = FSettings.ClassName;
    FStateTopic = DeskTopic(c, FDeskName, TDeskTopic::State);
    FMessageTopic = DeskTopic(c, FDeskName, TDeskTopic::Message);
    FStatusTopic = DeskTopic(c, FDeskName, TDeskTopic::Status);
    FResultsTopic = DeskTopic(c, FDeskName, TDeskTopic::Results);
    FAnswerTopic = DeskTopic(c, FDeskName, TDeskTopic::Answer);
}

TDeskClassLink::~TDeskClassLink() {
    FDesk.OnMessageLine = nullptr;
}

bool TDeskClassLink::Start(std::string& why) {
    if (!ValidClassName(FSettings.ClassName) || !ValidDeskName(FDeskName)) {
        why = "the class or desk name is not a topic name";
        return false;
    }
    TMqttOptions o = ClassMqttOptions(FSettings, "reactor-desk-" + FSettings.ClassName + "-" + FDeskName);
    o.WillTopic = FStatusTopic;
    o.WillPayload = EncodeStatus(TDeskPresence::Lost, Identifier);
    FLink.OnConnected = [this] {
        FLink.Publish(FStatusTopic, EncodeStatus(TDeskPresence::Online, Identifier), 1, true);
        if (!FWasConnected)
            FDesk.AddMessage(ClassText(TextClassJoined) + QString::fromStdString(FSettings.ClassName),
                             TTrendMarkKind::Other);
        else if (FToldLost)
            FDesk.AddMessage(ClassText(TextClassBack), TTrendMarkKind::Other);
        FWasConnected = true;
        FToldLost = false;
        Log("joined " + FSettings.Host + ":" + std::to_string(FSettings.Port) + " as " + FDeskName);
        PublishState();
    };
    FLink.OnDisconnected = [this](const std::string& reason) {
        Log("broker lost: " + reason);
        if (FWasConnected && !FToldLost) {
            FToldLost = true;
            FDesk.AddMessage(ClassText(TextClassLost), TTrendMarkKind::Other);
        }
    };
    FLink.OnRefused = [this](const std::string& reason) {
        Log("the broker refused this desk: " + reason);
        if (!FToldLost) {
            FToldLost = true;
            FDesk.AddMessage(ClassText(TextClassRefused) + QString::fromStdString(reason),
                             TTrendMarkKind::Other);
        }
    };
    FLink.OnMessage = [this](const std::string& topic, std::string_view payload) { Command(topic, payload); };
    FLink.Subscribe(DeskTopic(FSettings.ClassName, FDeskName, TDeskTopic::Command), 1);
    FLink.Subscribe(DeskTopic(FSettings.ClassName, AllDesks, TDeskTopic::Command), 1);
    if (!FLink.Start(o, why)) return false;
    FDesk.OnMessageLine = [this](const QString& line) {
        FLink.Publish(FMessageTopic, EncodeMessage({++FMessageSeq, line.toStdString()}), 1, false);
    };
    if (FSettings.OpenRoom()) FDesk.AddMessage(ClassText(TextClassOpenRoom), TTrendMarkKind::Other);
    // Once a desk second, on the desk's own clock: a frozen desk stands still.
    FSecond = StartTimer(FDesk.Clock(), 1000, [this] { PublishState(); });
    return true;
}

void TDeskClassLink::Leave() {
    FDesk.OnMessageLine = nullptr;
    FSecond.reset();
    FLink.Publish(FStatusTopic, EncodeStatus(TDeskPresence::Offline, Identifier), 1, true);
    FLink.FlushAndStop(2000);
}

void TDeskClassLink::PublishState() {
    if (!FLink.Connected()) return;
    TDeskStatePayload s;
    s.Seq = ++FStateSeq;
    s.Identifier = Identifier;
    if (!HistoryList.empty()) {
        const THistoryRec& r = HistoryList.back();
        s.Time = r.TimeText;
        s.Source = r.SourcePos;
        s.WorthBV1 = r.WorthBV1;
        s.WorthBV2 = r.WorthBV2;
        s.WorthMan = r.WorthMan;
        s.WorthAuto = r.WorthAuto;
        s.Pump = r.Pump;
        s.Power = r.Power;
        s.Period = r.Period;
        s.TFuel = r.TFuel;
        s.TClad = r.TClad;
        s.TCool = r.TCool;
        s.TInlet = r.TInlet;
    } else {
        s.Time = FDesk.Clock().TimeOfDay();
    }
    s.Tripped = FDesk.Tripped();
    s.AutoControl = FDesk.AutoRod->Auto();
    s.Rate = FControl.Rate();
    s.Frozen = FControl.Frozen();
    FLink.Publish(FStateTopic, EncodeState(s), 0, false);
}

void TDeskClassLink::Log(const std::string& line) {
    if (OnLog)
        OnLog(line);
    else
        std::fprintf(stderr, "class: %s\n", line.c_str());
}

void TDeskClassLink::Answer(std::int64_t id, std::string_view action, const std::string& refused) {
    TCommandAnswer a;
    a.Id = id;
    a.Action = std::string(action);
    a.Done = refused.empty();
    a.Reason = refused;
    a.Time = FDesk.Clock().TimeOfDay();
    FLink.Publish(FAnswerTopic, EncodeAnswer(a), 1, false);
}

void TDeskClassLink::Command(const std::string& topic, std::string_view payload) {
    std::string why;
    const std::optional<TClassCommand> c = CheckCommand(payload, FSettings.ClassName, why);
    if (!c) {
        // Not acted on: logged (the payload is not shown; it may be anything).
        Log("command on " + topic + " ignored: " + why);
        return;
    }
    std::string refused;
    switch (c->Action) {
    case TClassAction::Freeze:
        refused = FControl.Freeze();
        break;
    case TClassAction::Run:
        refused = FControl.Run();
        break;
    case TClassAction::Rate:
        refused = FControl.SetRate(c->Rate);
        break;
    case TClassAction::State:
        refused = FControl.LoadState(c->Name);
        break;
    case TClassAction::Lesson:
        refused = FControl.StartLesson(c->Name);
        break;
    case TClassAction::Fault:
        refused = FControl.Fault(c->Name);
        break;
    case TClassAction::Clear:
        refused = FControl.Clear(c->Name);
        break;
    case TClassAction::Text:
        refused = FControl.ShowText(c->Text);
        break;
    case TClassAction::HandIn: {
        TDeskResultsPayload results;
        results.Identifier = Identifier;
        results.Command = c->Id;
        refused = FControl.HandIn(results.FileName, results.Text);
        // The file is saved on the desk; the copy waits in the outbox while
        // the broker is away, so nothing handed in is lost.
        if (refused.empty()) FLink.Publish(FResultsTopic, EncodeResults(results), 1, false);
        break;
    }
    }
    if (!refused.empty())
        Log(std::string("command ") + std::string(ActionName(c->Action)) + " refused: " + refused);
    Answer(c->Id, ActionName(c->Action), refused);
    PublishState();
}
