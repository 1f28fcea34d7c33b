// A desk of the program in virtual time joined to a class on a Mosquitto of
// the test's own: its states and message lines reach the station in order,
// commands to it and to all are checked and answered, a hand-in saves and
// sends the whole run, and a broker lost mid-lesson loses nothing.

#include "class/ClassLinkTexts.h"
#include "tests/class/DeskClassFixture.h"

#include <fstream>

TEST_F(DeskClassTest, StatesAndMessagesArriveInOrder) {
    Seconds(3);
    desk->BitBtn6Click(); // the source in: its lines go out as they are written
    Seconds(30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return got[TDeskTopic::State].size() >= 30; }, Bound));
    std::int64_t seq = 0;
    std::string time;
    for (const std::string& p : got[TDeskTopic::State]) {
        const auto s = DecodeState(p);
        ASSERT_TRUE(s) << p;
        EXPECT_GT(s->Seq, seq);
        EXPECT_GE(s->Time, time); // one morning: hh:mm:ss sorts as time
        seq = s->Seq;
        time = s->Time;
        EXPECT_EQ(s->Identifier, "Anna");
    }
    // A state is the desk's history record of its second.
    const auto last = DecodeState(got[TDeskTopic::State].back());
    const auto record = std::find_if(HistoryList.begin(), HistoryList.end(),
                                     [&](const THistoryRec& r) { return r.TimeText == last->Time; });
    ASSERT_NE(record, HistoryList.end());
    EXPECT_EQ(last->Power, record->Power);
    EXPECT_EQ(last->Source, record->SourcePos);
    EXPECT_EQ(last->TCool, record->TCool);

    // Every line written since the join came, in order, as written.
    const QStringList lines = desk->MessageLines();
    ASSERT_TRUE(QTest::qWaitFor([&] { return got[TDeskTopic::Message].size() >= 3; }, Bound));
    std::vector<std::string> sent;
    for (const std::string& p : got[TDeskTopic::Message]) sent.push_back(DecodeMessage(p)->Line);
    ASSERT_LE(sent.size(), static_cast<std::size_t>(lines.size()));
    const auto tail = lines.mid(lines.size() - static_cast<int>(sent.size()));
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], tail[static_cast<int>(i)].toStdString());
    // The open room's warning, that the link is not encrypted, then the join.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_NE(sent[0].find(LangText(TextClassOpenRoom)), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find(LangText(TextClassPlainTcp)), std::string::npos) << sent[1];
    EXPECT_NE(sent[2].find(LangText(TextClassJoined)), std::string::npos) << sent[2];

    ASSERT_FALSE(got[TDeskTopic::Status].empty());
    EXPECT_EQ(DecodeStatus(got[TDeskTopic::Status].front()), TDeskPresence::Online);
}

TEST_F(DeskClassTest, CommandsAreCheckedAnsweredAndActedOn) {
    Seconds(2);
    TClassCommand text;
    text.Action = TClassAction::Text;
    text.Text = "Watch the period meter";
    const int one = Command("seat01", text);
    text.Text = "To everyone";
    const int all = Command("all", text);
    ASSERT_TRUE(AnswerTo(one));
    EXPECT_TRUE(AnswerTo(one)->Done);
    ASSERT_TRUE(AnswerTo(all));
    EXPECT_TRUE(MemoHas(QString::fromStdString(LangText(TextClassTeacher)) + "Watch the period meter"));
    EXPECT_TRUE(MemoHas(QString::fromStdString(LangText(TextClassTeacher)) + "To everyone"));

    // Freeze, run and the rate act on the desk's own clock; a rate the desk
    // does not offer is refused with the reason.
    TClassCommand freeze;
    freeze.Action = TClassAction::Freeze;
    const auto frozen = AnswerTo(Command("seat01", freeze));
    ASSERT_TRUE(frozen);
    EXPECT_TRUE(frozen->Done) << frozen->Reason;
    EXPECT_TRUE(desk->Frozen());
    TClassCommand rate;
    rate.Action = TClassAction::Rate;
    rate.Rate = 10;
    ASSERT_TRUE(AnswerTo(Command("seat01", rate)));
    EXPECT_EQ(desk->Rate(), 10);
    rate.Rate = 3;
    const auto odd = AnswerTo(Command("seat01", rate));
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->Done);
    EXPECT_NE(odd->Reason, "");
    EXPECT_EQ(desk->Rate(), 10);
    TClassCommand run;
    run.Action = TClassAction::Run;
    ASSERT_TRUE(AnswerTo(Command("seat01", run)));
    EXPECT_FALSE(desk->Frozen());

    // A lesson only by the name of a shipped one (the wire lets no path
    // through: a name is one topic-safe level).
    control->LessonsFolder = REACTOR_LESSONS_DIR;
    TClassCommand lesson;
    lesson.Action = TClassAction::Lesson;
    for (const char* name : {"stuck-rod.desk", "none.lesson", ".stuck-rod.lesson"}) {
        SCOPED_TRACE(name);
        lesson.Name = name;
        const auto refusedLesson = AnswerTo(Command("seat01", lesson));
        ASSERT_TRUE(refusedLesson);
        EXPECT_FALSE(refusedLesson->Done);
    }
    EXPECT_TRUE(desk->InstructorLines().empty());
    // The shipped lesson starts from its initial conditions: a new run, the
    // run so far kept in a results file without a question at the desk.
    ASSERT_FALSE(HistoryList.empty());
    int asked = 0;
    desk->Ask = [&](const std::string&, const std::string&, std::uint16_t) {
        ++asked;
        return TMsgResult::Cancel;
    };
    lesson.Name = "stuck-rod.lesson";
    const auto started = AnswerTo(Command("seat01", lesson));
    ASSERT_TRUE(started);
    EXPECT_TRUE(started->Done) << started->Reason;
    EXPECT_FALSE(desk->InstructorLines().empty());
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(HistoryList.empty());
    EXPECT_EQ(desk->BV1->Position(), 600);
    EXPECT_TRUE(std::filesystem::exists(ResultsFilePath(dir.string() + "/", Identifier)));

    // A damaged lesson is refused to the class with its line and reason, and
    // the student's desk shows no box.
    const std::filesystem::path broken = dir / "lessons";
    std::filesystem::create_directories(broken);
    std::ofstream((broken / "broken.lesson").string(), std::ios::binary) << "5 fault pump sideways\n";
    control->LessonsFolder = broken.string() + "/";
    lesson.Name = "broken.lesson";
    const auto refusedBroken = AnswerTo(Command("seat01", lesson));
    ASSERT_TRUE(refusedBroken);
    EXPECT_FALSE(refusedBroken->Done);
    EXPECT_NE(refusedBroken->Reason.find("line 1: "), std::string::npos) << refusedBroken->Reason;
    EXPECT_EQ(asked, 0);
    control->LessonsFolder = REACTOR_LESSONS_DIR;

    // An initial condition by the name of a shipped state: the run so far is
    // kept in a results file first, then the desk starts from the state.
    TClassCommand state;
    state.Action = TClassAction::State;
    state.Name = "stuck-rod.lesson";
    const auto wrongKind = AnswerTo(Command("seat01", state));
    ASSERT_TRUE(wrongKind);
    EXPECT_FALSE(wrongKind->Done);
    Seconds(2);
    const std::size_t records = HistoryList.size();
    ASSERT_GT(records, 0u);
    state.Name = "subcritical-source-in.state";
    const auto loaded = AnswerTo(Command("seat01", state));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->Done) << loaded->Reason;
    EXPECT_LT(HistoryList.size(), records);
    const std::string kept =
        ReadTextFile(ResultsFilePath(dir.string() + "/", Identifier), ResultsFileBound).Text;
    EXPECT_NE(kept.find("Teacher: Watch the period meter"), std::string::npos);

    // Malformed or foreign commands are logged and ignored: no answer, no line.
    const int linesBefore = static_cast<int>(desk->MessageLines().size());
    station.Publish(DeskTopic("r1", "seat01", TDeskTopic::Command),
                    R"({"v":1,"class":"r2","id":99,"action":"text","text":"other class"})", 1, false);
    station.Publish(DeskTopic("r1", "seat01", TDeskTopic::Command),
                    R"({"v":1,"class":"r1","id":98,"action":"x"})", 1, false);
    station.Publish(DeskTopic("r1", "seat01", TDeskTopic::Command), "garbage", 1, false);
    const int after = Command("seat01", text); // comes after them, in order
    ASSERT_TRUE(AnswerTo(after));
    EXPECT_EQ(log.size() >= 3 ? 3 : log.size(), 3u);
    int ignored = 0;
    for (const std::string& l : log) ignored += l.find("ignored") != std::string::npos;
    EXPECT_EQ(ignored, 3);
    EXPECT_FALSE(MemoHas("other class"));
    EXPECT_EQ(desk->MessageLines().size(), linesBefore + 1); // only the last text
    // The one of this class with an id is answered with its reason; the others are not.
    const auto unknown = AnswerTo(98);
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->Done);
    EXPECT_EQ(unknown->Reason, "unknown action \"x\"");
    for (const std::string& p : got[TDeskTopic::Answer]) EXPECT_NE(DecodeAnswer(p)->Id, 99);
}

TEST_F(DeskClassTest, MalfunctionsAreLessonFaultLinesAndRefusalsSayWhy) {
    Seconds(2);
    struct Case {
        TClassAction action;
        const char* name;
        bool done;
        const char* reasonHas; // in the refusal
    };
    const Case cases[] = {
        {TClassAction::Fault, "pump trip", true, ""},
        {TClassAction::Fault, "rod MAN stuck", true, ""},
        {TClassAction::Fault, "inlet drift 2", true, ""},
        {TClassAction::Fault, "pump sideways", false, "expected a fault"},
        {TClassAction::Fault, "rod XYZ stuck", false, "expected a fault"},
        {TClassAction::Fault, "inlet drift 99", false, "from -10 to 10"},
        {TClassAction::Fault, "pump\ttrip", false, "no malfunction"},
        {TClassAction::Clear, "rod MAN stuck", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TClassCommand command;
        command.Action = c.action;
        command.Name = c.name;
        const auto answer = AnswerTo(Command("seat01", command));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Done, c.done) << answer->Reason;
        if (!c.done) EXPECT_NE(answer->Reason.find(c.reasonHas), std::string::npos) << answer->Reason;
    }
    EXPECT_TRUE(desk->FaultParts.PumpTripped);
    EXPECT_TRUE(desk->FaultParts.InletDrifting);
    EXPECT_EQ(desk->FaultParts.InletDriftPerMin, 2.0);
    EXPECT_FALSE(desk->ManRod->Stuck());
    // The state names what holds; Clear without a name ends it all.
    Seconds(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return DecodeState(got[TDeskTopic::State].back())->Faults == "pump trip|inlet drift"; }, Bound))
        << DecodeState(got[TDeskTopic::State].back())->Faults;
    TClassCommand clear;
    clear.Action = TClassAction::Clear;
    ASSERT_TRUE(AnswerTo(Command("seat01", clear)));
    EXPECT_FALSE(desk->FaultParts.PumpTripped);
    EXPECT_FALSE(desk->FaultParts.InletDrifting);
}

TEST_F(DeskClassTest, TheStatusSaysWhatTheDeskOffersAndRetainedCommandsAreIgnored) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !got[TDeskTopic::Status].empty(); }, Bound));
    const auto st = DecodeFullStatus(got[TDeskTopic::Status].back());
    ASSERT_TRUE(st);
    EXPECT_EQ(st->Run, link->Run());
    EXPECT_EQ(st->Rates, "1|2|5|10|30");
    const std::vector<std::string> faults = SplitList(st->Faults);
    EXPECT_EQ(faults, OfferedFaults());
    // Every malfunction offered is one the lesson grammar reads (a number in
    // place of a word in capitals).
    for (std::string f : faults) {
        for (const char* word : {"RATE", "STEP"})
            if (const std::size_t at = f.find(word); at != std::string::npos) f.replace(at, 4, "0.5");
        std::vector<std::string_view> words;
        for (std::size_t at = 0; at < f.size();) {
            const std::size_t end = std::min(f.find(' ', at), f.size());
            words.push_back(std::string_view(f).substr(at, end - at));
            at = end + 1;
        }
        TFault parsed;
        EXPECT_EQ(ParseFault(words, false, parsed), "") << f;
    }
    for (const std::string& f : EveryClearWords()) {
        std::vector<std::string_view> words;
        for (std::size_t at = 0; at < f.size();) {
            const std::size_t end = std::min(f.find(' ', at), f.size());
            words.push_back(std::string_view(f).substr(at, end - at));
            at = end + 1;
        }
        TFault parsed;
        EXPECT_EQ(ParseFault(words, true, parsed), "") << f;
    }
    // Without a lessons folder the desk offers no lessons; with one, its files.
    EXPECT_EQ(st->Lessons, "");

    // A retained command on the all-desks topic: a desk that joins later never acts on it.
    link.reset();
    TClassCommand text;
    text.Action = TClassAction::Text;
    text.Text = "retained words";
    text.Id = 500;
    station.Publish(DeskTopic("r1", "all", TDeskTopic::Command), EncodeCommand("r1", text), 1, true);
    Seconds(1);
    control->LessonsFolder = REACTOR_LESSONS_DIR;
    TDeskClassLink later(*desk, *control, settings, "seat02");
    std::string why;
    ASSERT_TRUE(later.Start(why)) << why;
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.Ignored() >= 1; }, Bound));
    EXPECT_FALSE(MemoHas("retained words"));
    for (const std::string& p : got[TDeskTopic::Answer]) EXPECT_NE(DecodeAnswer(p)->Id, 500);
    std::optional<TDeskStatus> laterStatus;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            laterStatus = DecodeFullStatus(got[TDeskTopic::Status].back());
            return laterStatus && laterStatus->Run == later.Run();
        },
        Bound));
    ASSERT_TRUE(laterStatus);
    EXPECT_NE(laterStatus->Lessons.find("stuck-rod.lesson"), std::string::npos) << laterStatus->Lessons;
    EXPECT_NE(laterStatus->States.find("subcritical-source-in.state"), std::string::npos);
    station.Publish(DeskTopic("r1", "all", TDeskTopic::Command), "", 1, true); // the retained one goes
    later.Leave();
}

TEST_F(DeskClassTest, AnAnswerQuotesLittleAndAHandInGoesInChunksUntilReceived) {
    Seconds(2);
    // A lesson whose bad line is long: the answer quotes 80 characters of it.
    const std::filesystem::path lessons = dir / "lessons";
    std::filesystem::create_directories(lessons);
    std::ofstream((lessons / "long.lesson").string(), std::ios::binary)
        << "5 fault pump " << std::string(30000, 'w') << "\n";
    control->LessonsFolder = lessons.string() + "/";
    TClassCommand lesson;
    lesson.Action = TClassAction::Lesson;
    lesson.Name = "long.lesson";
    const auto refused = AnswerTo(Command("seat01", lesson));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->Done);
    EXPECT_LE(refused->Reason.size(), ShownLineBound);
    EXPECT_EQ(refused->Reason.find(std::string(QuoteBound + 1, 'w')), std::string::npos) << refused->Reason;

    // Enough lines that the results file takes several chunks.
    for (int i = 0; i < 700; ++i)
        desk->AddMessage(QString::number(i) + QString(400, QLatin1Char('m')), TTrendMarkKind::Other);
    Seconds(3);
    TClassCommand handIn;
    handIn.Action = TClassAction::HandIn;
    const int id = Command("seat01", handIn);
    const auto done = AnswerTo(id);
    ASSERT_TRUE(done);
    ASSERT_TRUE(done->Done) << done->Reason;
    std::vector<TDeskResultsPayload> parts;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            parts.clear();
            for (const std::string& p : got[TDeskTopic::Results]) {
                EXPECT_LE(p.size(), ChunkPayloadBound);
                if (auto r = DecodeResults(p); r && r->Command == id) parts.push_back(*r);
            }
            return !parts.empty() && static_cast<int>(parts.size()) == parts.front().Parts;
        },
        Bound));
    ASSERT_GT(parts.size(), 1u);
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].Part, static_cast<int>(i) + 1);
        joined += parts[i].Text;
    }
    std::ifstream saved(dir / parts.front().FileName, std::ios::binary);
    EXPECT_EQ(joined, std::string((std::istreambuf_iterator<char>(saved)), {}));
    // Delivered only once the station says it has the file.
    EXPECT_EQ(link->HandInsDelivered(), 0);
    EXPECT_EQ(link->HandInsWaiting(), 1u);
    TClassCommand receipt;
    receipt.Action = TClassAction::Receipt;
    receipt.Of = id;
    receipt.Run = link->Run();
    Command("seat01", receipt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->HandInsDelivered() == 1; }, Bound));
    EXPECT_EQ(link->HandInsWaiting(), 0u);
}

TEST_F(DeskClassTest, HandInSavesUnderAFreeNameAndSendsTheRun) {
    Seconds(5);
    // A results file of this identifier is already there: it keeps its name.
    const std::string earlier = ResultsFilePath(dir.string() + "/", "Anna");
    std::ofstream(earlier, std::ios::binary) << "an earlier run\r\n";
    TClassCommand handIn;
    handIn.Action = TClassAction::HandIn;
    const int first = Command("seat01", handIn);
    ASSERT_TRUE(AnswerTo(first));
    ASSERT_TRUE(AnswerTo(first)->Done) << AnswerTo(first)->Reason;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !got[TDeskTopic::Results].empty(); }, Bound));
    const auto results = DecodeResults(got[TDeskTopic::Results].front());
    ASSERT_TRUE(results);
    EXPECT_EQ(results->Command, first);
    EXPECT_NE(results->FileName, "Anna.txt");
    std::ifstream kept(earlier, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "an earlier run\r\n");
    std::ifstream saved(dir / results->FileName, std::ios::binary);
    const std::string onDisk((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_EQ(results->Text, onDisk);
    // The whole history went, as a close with Yes writes it.
    EXPECT_EQ(results->Text.find(LangText(131) + "Anna"), 0u);
    EXPECT_NE(results->Text.find(HistoryList.back().TimeText + "; "), std::string::npos);

    // A second hand-in is a third file.
    const int second = Command("seat01", handIn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return got[TDeskTopic::Results].size() >= 2; }, Bound));
    EXPECT_TRUE(AnswerTo(second)->Done);
    EXPECT_NE(DecodeResults(got[TDeskTopic::Results][1])->FileName, results->FileName);
}

TEST_F(DeskClassTest, ALostBrokerStopsNothingAndLosesNothing) {
    Seconds(3);
    broker->Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link->Link().Connected(); }, Bound));
    const std::size_t records = HistoryList.size();
    Seconds(20); // the desk runs on without its class
    EXPECT_GE(HistoryList.size(), records + 19);
    ASSERT_TRUE(broker->Start()) << broker->Output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.Connected() && link->Link().Connected(); }, Bound));
    Seconds(1);
    TClassCommand handIn;
    handIn.Action = TClassAction::HandIn;
    ASSERT_TRUE(AnswerTo(Command("seat01", handIn)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !got[TDeskTopic::Results].empty(); }, Bound));
    const auto results = DecodeResults(got[TDeskTopic::Results].back());
    // Every record of the run is in it, the outage's too.
    std::size_t lines = 0;
    for (char c : results->Text) lines += c == '\n';
    EXPECT_GE(lines, HistoryList.size() + 3);
    EXPECT_NE(results->Text.find(LangText(TextClassLost)), std::string::npos);
    EXPECT_NE(results->Text.find(LangText(TextClassBack)), std::string::npos);
}

TEST_F(DeskClassTest, ASecondDeskOfTheSeatIsToldItIsTakenAndThrowsNobodyOff) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !got[TDeskTopic::Status].empty(); }, Bound));
    // The same seat, and so the same client id: joining would throw the first off.
    TFormDeskControl secondControl(*desk, dir.string() + "/", false);
    auto second = std::make_unique<TDeskClassLink>(*desk, secondControl, settings, "seat01");
    std::vector<std::string> secondLog;
    second->OnLog = [&](const std::string& line) { secondLog.push_back(line); };
    std::string why;
    ASSERT_TRUE(second->Start(why)) << why;
    const QString taken = QString::fromStdString(LangText(TextClassSeatTaken)).trimmed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MemoHas(taken); }, Bound));
    EXPECT_FALSE(second->Link().Connected());
    EXPECT_EQ(second->Link().Connects(), 0);
    EXPECT_TRUE(link->Link().Connected());
    EXPECT_EQ(link->Link().Connects(), 1);
    second.reset();
}

// The link keeps no rate or freeze of its own: what the student sets in the
// Time menu is what the station hears, and what the class sets is the desk's.
TEST_F(DeskClassTest, TheLinkPublishesTheDesksOwnRateAndFreeze) {
    // A desk publishes no state before its first history record.
    Seconds(2);
    // Whether a state published from now on shows the rate and the freeze
    // (states sent before may still be on their way).
    const auto published = [&](double rate, bool frozen) {
        got[TDeskTopic::State].clear();
        link->PublishState();
        return QTest::qWaitFor(
            [&] {
                for (const std::string& p : got[TDeskTopic::State])
                    if (const auto s = DecodeState(p); s && s->Rate == rate && s->Frozen == frozen)
                        return true;
                return false;
            },
            Bound);
    };
    desk->SetRate(5);
    desk->SetFrozen(true);
    EXPECT_EQ(control->Rate(), 5.0);
    EXPECT_TRUE(control->Frozen());
    EXPECT_TRUE(published(5.0, true));

    desk->FreezeClick();
    TClassCommand rate;
    rate.Action = TClassAction::Rate;
    rate.Rate = 2;
    ASSERT_TRUE(AnswerTo(Command("seat01", rate)));
    EXPECT_EQ(desk->Rate(), 2);
    EXPECT_TRUE(published(2.0, false));
    // A class's freeze of a desk the student froze already writes no second line.
    desk->SetFrozen(true);
    const qsizetype lines = desk->MessageLines().size();
    TClassCommand freeze;
    freeze.Action = TClassAction::Freeze;
    ASSERT_TRUE(AnswerTo(Command("seat01", freeze)));
    EXPECT_EQ(desk->MessageLines().size(), lines);
}

TEST_F(DeskClassTest, ALessonsScoreAndOpenCriteriaGoInTheState) {
    Seconds(2);
    const TLessonParse lesson = ParseLesson("criterion 1 no scram | No SCRAM | Nincs SCRAM\n"
                                            "criterion 1 hidden power < 1e6 | Secret | Titok\n");
    ASSERT_TRUE(lesson.Ok) << lesson.Error;
    desk->StartLesson(lesson.Lesson, "drill.lesson");
    desk->BitBtn1Click(); // the SCRAM fails the first
    Seconds(2);
    // States sent before the lesson may still be on their way: the first
    // with a score is the one published now.
    got[TDeskTopic::State].clear();
    link->PublishState();
    std::optional<TDeskStatePayload> s;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const std::string& p : got[TDeskTopic::State])
                if (s = DecodeState(p); s && s->Score >= 0) return true;
            return false;
        },
        Bound));
    EXPECT_EQ(s->Score, 0.0);
    // The teacher sees the hidden criterion among the open ones.
    EXPECT_EQ(SplitList(s->OpenCriteria), std::vector<std::string>{"Secret"});
}
