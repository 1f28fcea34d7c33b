#include "class/DeskClassLink.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string_view>
#include <vector>

#include "class/ClassLinkTexts.h"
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

double TFormDeskControl::Rate() const {
    return RateNow ? RateNow() : FDesk.Rate();
}

bool TFormDeskControl::Frozen() const {
    return FrozenNow ? FrozenNow() : FDesk.Frozen();
}

std::string TFormDeskControl::Freeze() {
    const bool was = Frozen();
    std::string why = OnFreeze ? OnFreeze(true) : DeskFreeze(FDesk, true);
    if (why.empty() && !was) FDesk.AddMessage(ClassText(TextClassFrozen), TTrendMarkKind::Other);
    return why;
}

std::string TFormDeskControl::Run() {
    const bool was = Frozen();
    std::string why = OnFreeze ? OnFreeze(false) : DeskFreeze(FDesk, false);
    // Lines are stamped with desk time, which stood still: this one comes
    // once time runs again.
    if (why.empty() && was) FDesk.AddMessage(ClassText(TextClassRunning), TTrendMarkKind::Other);
    return why;
}

std::string TFormDeskControl::SetRate(double rate) {
    std::string why = OnRate ? OnRate(rate) : DeskRate(FDesk, rate);
    if (why.empty())
        FDesk.AddMessage(ClassText(TextClassRate) + QString::number(rate, 'g', 4), TTrendMarkKind::Other);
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
// The words of a fault line.
std::vector<std::string_view> Words(const std::string& text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.push_back(std::string_view(text).substr(at, end - at));
        at = end;
    }
    return words;
}

std::string DeskFault(TForm1& desk, const std::string& name, bool clear) {
    const std::vector<std::string_view> words = Words(name);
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

namespace {

// The files of a folder with the extension whose names a command can carry,
// sorted, at most a hundred.
std::vector<std::string> FilesOf(const std::string& folder, std::string_view extension) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (ShippedName(name, extension) && ValidClassName(name) && it->is_regular_file(ec))
            names.push_back(name);
        if (names.size() >= 100) break;
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

const std::vector<std::string>& OfferedFaults() {
    static const std::vector<std::string> faults = [] {
        std::vector<std::string> f;
        for (const char* how : {"stuck", "drop", "runon"})
            for (const char* rod : {"BV1", "BV2", "MAN", "AUTO"})
                f.push_back(std::string("rod ") + rod + " " + how);
        for (const char* each :
             {"pump trip", "inlet drift RATE", "source stuck", "reactivity STEP", "meter power stuck",
              "meter power zero", "meter period stuck", "meter period zero", "flow loss"})
            f.emplace_back(each);
        return f;
    }();
    return faults;
}

std::vector<std::string> TFormDeskControl::Lessons() const {
    return FilesOf(LessonsFolder, ".lesson");
}

std::vector<std::string> TFormDeskControl::States() const {
    return FilesOf(LessonsFolder, ".state");
}

std::vector<std::string> TFormDeskControl::Rates() const {
    std::vector<std::string> rates;
    for (const int r : DeskClock::Rates) rates.push_back(std::to_string(r));
    return rates;
}

std::vector<std::string> TFormDeskControl::Faults() const {
    return OfferedFaults();
}

std::vector<std::string> TFormDeskControl::ActiveFaults() const {
    std::vector<std::string> active;
    for (const std::string& each : EveryClearWords()) {
        TFault fault;
        if (ParseFault(Words(each), true, fault).empty() && FDesk.FaultHolds(fault)) active.push_back(each);
    }
    return active;
}

std::string TFormDeskControl::ShowText(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    FDesk.AddMessage(ClassText(TextClassTeacher) + shown, TTrendMarkKind::Other);
    if (FShowBoxes) {
        // Not modal: the desk runs on while the student reads it.
        auto* box = new QMessageBox(QMessageBox::Information, ClassText(TextClassMessageCaption), shown,
                                    QMessageBox::Ok, &FDesk);
        // The teacher's words as typed: never read as markup.
        box->setTextFormat(Qt::PlainText);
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

namespace {

// A mark that tells this start of the link from every other: twelve hex digits.
std::string NewRunMark() {
    std::random_device seed;
    std::mt19937_64 bits((static_cast<std::uint64_t>(seed()) << 32) ^ seed() ^
                         static_cast<std::uint64_t>(::getpid()));
    char buf[20];
    std::snprintf(buf, sizeof buf, "%012llx", static_cast<unsigned long long>(bits() & 0xFFFFFFFFFFFFull));
    return buf;
}

// Commands logged one by one before the rest are only counted.
constexpr std::int64_t LoggedIgnores = 10;
// A line as the desk wrote it, within what a payload takes even escaped.
constexpr std::size_t SentLineBound = 1600;

} // namespace

TDeskClassLink::TDeskClassLink(TForm1& desk, TClassDeskControl& control, TClassSettings settings,
                               std::string deskName)
    : FDesk(desk)
    , FControl(control)
    , FSettings(std::move(settings))
    , FDeskName(std::move(deskName))
    , FRun(NewRunMark()) {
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

std::string TDeskClassLink::StatusPayload(TDeskPresence presence) const {
    TDeskStatus st;
    st.Presence = presence;
    st.Identifier = CutText(Identifier, ShownLineBound);
    st.Run = FRun;
    if (presence == TDeskPresence::Online) {
        st.Faults = JoinList(FControl.Faults());
        st.Lessons = JoinList(FControl.Lessons());
        st.States = JoinList(FControl.States());
        st.Rates = JoinList(FControl.Rates());
    }
    return EncodeStatus(st);
}

bool TDeskClassLink::Start(std::string& why) {
    if (!ValidClassName(FSettings.ClassName) || !ValidDeskName(FDeskName)) {
        why = "the class or desk name is not a topic name";
        return false;
    }
    TMqttOptions o = ClassMqttOptions(FSettings, "reactor-desk-" + FSettings.ClassName + "-" + FDeskName);
    o.WillTopic = FStatusTopic;
    o.WillPayload = StatusPayload(TDeskPresence::Lost);
    ClaimSeat(o, FSettings, FDeskName);
    FLink.OnSeatTaken = [this] {
        Log("seat " + FDeskName + " is taken by another desk; not joined");
        FDesk.AddMessage(ClassText(TextClassSeatTaken) + QString::fromStdString(FDeskName),
                         TTrendMarkKind::Other);
    };
    FLink.OnConnected = [this] {
        FLink.Publish(FStatusTopic, StatusPayload(TDeskPresence::Online), 1, true);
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
        TDeskMessagePayload m;
        m.Seq = FSent.Next(TSeqKind::Message);
        m.Line = CutText(line.toStdString(), SentLineBound);
        m.Run = FRun;
        SendNumbered(TSeqKind::Message, FMessageTopic, EncodeMessage(m));
    };
    if (FSettings.OpenRoom()) FDesk.AddMessage(ClassText(TextClassOpenRoom), TTrendMarkKind::Other);
    if (FSettings.CaFile.empty()) FDesk.AddMessage(ClassText(TextClassPlainTcp), TTrendMarkKind::Other);
    // Once a desk second, on the desk's own clock: a frozen desk stands still.
    FSecond = StartTimer(FDesk.Clock(), 1000, [this] { PublishState(); });
    return true;
}

void TDeskClassLink::SendNumbered(TSeqKind kind, const std::string& topic, std::string payload) {
    FLink.Publish(topic, payload, 1, false);
    FSent.Keep(kind, topic, std::move(payload));
}

void TDeskClassLink::Leave() {
    FDesk.OnMessageLine = nullptr;
    FSecond.reset();
    FLink.Publish(FStatusTopic, StatusPayload(TDeskPresence::Offline), 1, true);
    FLink.FlushAndStop(2000);
}

void TDeskClassLink::PublishState() {
    // Nothing before the desk's first tick: a state of zeros is no reading.
    if (!FLink.Connected() || HistoryList.empty()) return;
    // A history that got shorter or starts elsewhere is a new run (a lesson,
    // an initial condition, a step back): the station starts a new series.
    const THistoryRec& first = HistoryList.front();
    if (HistoryList.size() < FHistorySeen || (FHistorySeen != 0 && first.TimeText != FFirstRecord)) {
        ++FSeries;
        FActionsBefore = FDesk.OperatorActions();
    }
    FHistorySeen = HistoryList.size();
    FFirstRecord = first.TimeText;
    TDeskStatePayload s;
    s.Seq = ++FStateSeq;
    s.Run = FRun;
    s.Series = FSeries;
    for (int k = 0; k < SeqKinds; ++k) s.LastSent[k] = FSent.Last(static_cast<TSeqKind>(k));
    s.Faults = JoinList(FControl.ActiveFaults());
    s.Identifier = CutText(Identifier, ShownLineBound);
    const THistoryRec& r = HistoryList.back();
    s.Time = r.TimeText;
    // The student's last action of this series (none of a run before it).
    if (FDesk.OperatorActions() > FActionsBefore) s.LastAction = FDesk.LastActionTime();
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
    s.Tripped = FDesk.Tripped();
    s.AutoControl = FDesk.AutoRod->Auto();
    s.Rate = FControl.Rate();
    s.Frozen = FControl.Frozen();
    if (const TDeskAssessment* a = FDesk.Assessment()) {
        s.Score = a->Assessor.Score();
        // The station is the teacher's: the hidden criteria go too.
        std::vector<std::string> open = OpenCriteria(*a);
        for (std::string& text : open) text = CutText(text, ShownLineBound);
        s.OpenCriteria = CutText(JoinList(open), ShownLineBound * 2);
    }
    FLink.Publish(FStateTopic, EncodeState(s), 0, false);
}

void TDeskClassLink::Log(const std::string& line) {
    const std::string plain = PlainLine(line);
    if (OnLog)
        OnLog(plain);
    else
        std::fprintf(stderr, "class: %s\n", plain.c_str());
}

void TDeskClassLink::Ignore(const std::string& why) {
    ++FIgnored;
    if (FIgnored <= LoggedIgnores) Log("command ignored: " + why);
    if (FIgnored == LoggedIgnores) Log("further commands that are not acted on are counted, not logged");
}

void TDeskClassLink::Answer(std::int64_t id, std::string_view action, const std::string& refused) {
    TCommandAnswer a;
    a.Id = id;
    a.Action = std::string(action);
    a.Done = refused.empty();
    // What the reason quotes (a line of a file, a name) is cut short.
    a.Reason = CutQuotes(refused, ShownLineBound);
    a.Time = FDesk.Clock().TimeOfDay();
    a.Run = FRun;
    a.Seq = FSent.Next(TSeqKind::Answer);
    SendNumbered(TSeqKind::Answer, FAnswerTopic, EncodeAnswer(a));
}

void TDeskClassLink::HandIn(std::int64_t id) {
    TDeskResultsPayload results;
    results.Identifier = CutText(Identifier, ShownLineBound);
    results.Command = id;
    results.Run = FRun;
    std::string text;
    std::string refused = FControl.HandIn(results.FileName, text);
    std::vector<std::string> parts;
    if (refused.empty()) {
        parts = ChunkText(text);
        if (text.size() > HandInBound || parts.size() > static_cast<std::size_t>(MaxHandInParts))
            refused = "the results file is saved as " + results.FileName + " but is too big to hand in";
    }
    if (refused.empty()) {
        // In chunks within the broker's packet bound; the file is saved on
        // the desk, and each chunk is kept to be sent again when the station
        // asks, so nothing handed in is lost.
        results.Parts = static_cast<int>(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            results.Part = static_cast<int>(i) + 1;
            results.Text = std::move(parts[i]);
            results.Seq = FSent.Next(TSeqKind::Chunk);
            SendNumbered(TSeqKind::Chunk, FResultsTopic, EncodeResults(results));
        }
        FHandIns[id] = results.FileName;
    } else {
        Log("command hand-in refused: " + refused);
    }
    Answer(id, ActionName(TClassAction::HandIn), refused);
}

void TDeskClassLink::Command(const std::string& topic, std::string_view payload) {
    // A retained command would act on every desk that joins later.
    if (FLink.MessageRetained()) {
        Ignore("a retained command on " + topic);
        return;
    }
    std::string why, action;
    std::int64_t answerId = -1;
    const std::optional<TClassCommand> c =
        CheckCommand(payload, FSettings.ClassName, why, &answerId, &action);
    if (!c) {
        // Not acted on: logged (the payload is not shown; it may be anything),
        // and answered with the reason when it is of this class and numbered.
        Ignore("on " + topic + ": " + why);
        if (answerId >= 0) Answer(answerId, action, why);
        return;
    }
    std::string refused;
    switch (c->Action) {
    case TClassAction::Resend:
        // The station missed some: they go again, in order, under their
        // own numbers. No answer.
        if (c->Run.empty() || c->Run == FRun)
            for (const TSentStreams::TSent* sent : FSent.From(c->Stream, c->From))
                FLink.Publish(sent->Topic, sent->Payload, 1, false);
        return;
    case TClassAction::Receipt:
        if (c->Run.empty() || c->Run == FRun) {
            const auto it = FHandIns.find(c->Of);
            if (it != FHandIns.end()) {
                ++FDelivered;
                Log("the station has the hand-in " + it->second);
                FHandIns.erase(it);
            }
        }
        return;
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
    case TClassAction::HandIn:
        HandIn(c->Id);
        PublishState();
        return;
    }
    if (!refused.empty())
        Log(std::string("command ") + std::string(ActionName(c->Action)) + " refused: " + refused);
    Answer(c->Id, ActionName(c->Action), refused);
    PublishState();
}
