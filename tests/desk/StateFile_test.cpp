// The state file: a desk's state written and read back whole, damaged files
// refused at their line, and a run started from a state going on as the run
// it was taken from.

#include "desk/StateFile.h"
#include "lessons/StateTexts.h"
#include "tests/desk/DeskFixture.h"
#include "texts/LangText.h"

#include "controls/UpDown.h"
#include "dialogs/Mymsg.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

using StateFileTest = DeskTest;

// A desk with something in every part: rods out, source in, pump, automatic
// control, a moved inlet and set-point.
TDeskState BusyState(TForm1& desk, const std::function<void(int)>& ticks) {
    desk.BitBtn6Click();
    ticks(1);
    desk.BV1->SpinButton1UpClick();
    desk.ManRod->SpinButton1UpClick();
    ticks(40);
    desk.Button1Click();
    desk.BitBtn2Click();
    desk.UpDown1->SetPosition(70);
    desk.UpDown2->SetPosition(350);
    ticks(25);
    // A whole state: no command (the source's drive) still waiting.
    for (int i = 0; i < 3000 && desk.WaitsRunning() != 0; ++i) ticks(1);
    EXPECT_EQ(desk.WaitsRunning(), 0);
    return desk.CaptureState();
}

std::vector<std::string> Records() {
    std::vector<std::string> out;
    for (const THistoryRec& r : HistoryList) {
        char line[256];
        std::snprintf(line, sizeof line, "%s %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g",
                      r.TimeText.c_str(), r.SourcePos, r.WorthBV1, r.WorthBV2, r.WorthMan, r.WorthAuto,
                      r.Pump, r.Power, r.Period, r.TFuel, r.TClad, r.TCool, r.TInlet);
        out.emplace_back(line);
    }
    return out;
}

TEST_F(StateFileTest, AStateReadsBackEqualWithoutItsRecord) {
    TDeskState s = BusyState(*desk, [this](int n) { Ticks(n); });
    s.Rods[DeskRodMan].Caption = "Man \"rod\" \\ 1";
    const std::string text = WriteStateText(s);
    ASSERT_EQ(text.rfind("ReactorDesk state 1\n", 0), 0u);
    const TStateRead read = ReadStateText(text);
    ASSERT_TRUE(read.Ok) << read.Error();
    EXPECT_EQ(read.State, WithoutRecord(s));
    EXPECT_EQ(WriteStateText(read.State), text);
    // Each value has its own line, with what it is above it.
    EXPECT_NE(text.find("# the reactor's power (W)\nmodel.power = "), std::string::npos);
}

struct TDamaged {
    const char* What;
    std::string Text;
    int Line;
    const char* Reason; // a part of the English reason
    int Why;            // the reason's text
};

// Damaged copies of the state file good, one of each reason.
std::vector<TDamaged> DamagedStates(const std::string& good) {
    const auto lineOf = [&](const std::string& name) {
        const std::size_t at = good.find("\n" + name + " = ");
        return 2 + static_cast<int>(
                       std::count(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    };
    const auto setValue = [&](const std::string& name, const std::string& value, std::string t = "") {
        if (t.empty()) t = good;
        const std::size_t at = t.find("\n" + name + " = ") + name.size() + 4;
        t.replace(at, t.find('\n', at) - at, value);
        return t;
    };
    const int lines = static_cast<int>(std::count(good.begin(), good.end(), '\n'));
    const std::string body = good.substr(good.find('\n') + 1);
    return {
        {"empty", "", 1, "empty", TextReasonEmpty},
        {"foreign", "[Reactor]\npower = 1\n", 1, "not a state file", TextReasonNotStateFile},
        {"no version", "ReactorDesk state one\n" + body, 1, "version \"one\"", TextReasonBadVersion},
        {"newer", "ReactorDesk state 2\n" + body, 1, "newer", TextReasonNewerVersion},
        {"truncated", good.substr(0, good.find("\ntime.of_day")), lineOf("time.of_day") - 1, "truncated",
         TextReasonTruncated},
        {"a value missing", setValue("pump.on", ""), lineOf("pump.on"), "yes or no", TextReasonNotYesNo},
        {"rod out of travel", setValue("rod.bv2.position", "1000"), lineOf("rod.bv2.position"),
         "between 0 and 600", TextReasonBetween},
        {"negative power", setValue("model.power", "-1e-3"), lineOf("model.power"), "must be between 0 and",
         TextReasonBetween},
        {"past an int", setValue("model.fault_count", "3000000000"), lineOf("model.fault_count"),
         "must be between 0 and", TextReasonBetween},
        {"NaN", setValue("model.fuel", "nan"), lineOf("model.fuel"), "finite", TextReasonNotFinite},
        {"not a number", setValue("model.rho_total", "0.1x"), lineOf("model.rho_total"), "not a number",
         TextReasonNotNumber},
        {"not whole", setValue("source.position", "1.5"), lineOf("source.position"), "not a whole number",
         TextReasonNotWhole},
        {"bad time of day", setValue("time.of_day", "\"25:00:00\""), lineOf("time.of_day"), "hh:mm:ss",
         TextReasonNotClock},
        {"unquoted text", setValue("inlet.text", "20.0"), lineOf("inlet.text"), "double quotes",
         TextReasonNotText},
        {"bare quote", setValue("inlet.text", "\"2\"0\""), lineOf("inlet.text"), "must be written",
         TextReasonNotText},
        {"unknown name", good + "model.colour = 3\n", lines + 1, "unknown name", TextReasonUnknownName},
        {"given twice", good + "pump.on = yes\n", lines + 1, "twice", TextReasonGivenTwice},
        {"no equals sign", good + "pump on\n", lines + 1, "name = value", TextReasonNotNameValue},
        // A huge bad token costs a line of the message, not megabytes.
        {"a long unknown name", good + std::string(100000, 'x') + " = 3\n", lines + 1, "unknown name \"xxx",
         TextReasonUnknownName},
        {"a long version", "ReactorDesk state " + std::string(100000, '9') + "z\n" + body, 1, "version \"999",
         TextReasonBadVersion},
        {"a long yes or no", setValue("pump.on", std::string(100000, 'y')), lineOf("pump.on"), "not \"yyy",
         TextReasonNotYesNo},
        {"NUL byte", good.substr(0, 30) + std::string(1, '\0') + good.substr(30), 2, "damaged",
         TextReasonNulByte},
        // Values the desk cannot be: each refused by its range in the state's table.
        {"a counter at its type's end", setValue("memory.ticks", "9223372036854775807"),
         lineOf("memory.ticks"), "must be between 0 and", TextReasonBetween},
        {"a counter past its type", setValue("memory.inlet_change_tick", "9223372036854775808"),
         lineOf("memory.inlet_change_tick"), "must be between 0 and", TextReasonBetween},
        {"a tick interval of 0", setValue("time.tick.interval", "0"), lineOf("time.tick.interval"),
         "must be between 1 and", TextReasonBetween},
        {"a rod timer's interval of 0", setValue("rod.man.timer.interval", "0"),
         lineOf("rod.man.timer.interval"), "must be between 1 and", TextReasonBetween},
        {"the power at 1e300 W", setValue("model.power", "1e300"), lineOf("model.power"), "must be between",
         TextReasonBetween},
        {"the fuel at 4999 degC", setValue("model.fuel", "4999"), lineOf("model.fuel"),
         "must be between 0 and 1200", TextReasonBetween},
        {"the coolant at -273 degC", setValue("model.moderator", "-273"), lineOf("model.moderator"),
         "must be between 0 and 100", TextReasonBetween},
        {"the inlet at -273 degC", setValue("model.inlet", "-273"), lineOf("model.inlet"),
         "must be between 0 and 100", TextReasonBetween},
        {"a rod's worth past any rod's", setValue("rod.bv1.worth", "1e9"), lineOf("rod.bv1.worth"),
         "must be between 0 and 10", TextReasonBetween},
        {"a reactivity past prompt critical", setValue("model.rho_rods", "50"), lineOf("model.rho_rods"),
         "must be between -20 and 5", TextReasonBetween},
        // Values within their ranges that the model cannot run on from: refused
        // by the trial of the state's first minute.
        {"precursors beyond any power",
         setValue("model.precursors1", "1e300", setValue("model.first_step", "no")), 1,
         "trial of its first minute", TextReasonTrialModel},
    };
}

TEST_F(StateFileTest, DamagedFilesAreRefusedAtTheirLine) {
    for (const TDamaged& c : DamagedStates(WriteStateText(desk->CaptureState()))) {
        const TStateRead read = ReadStateText(c.Text);
        EXPECT_FALSE(read.Ok) << c.What;
        EXPECT_EQ(read.Line, c.Line) << c.What << ": " << read.Error();
        EXPECT_NE(read.Reason.find(c.Reason), std::string::npos) << c.What << ": " << read.Error();
        EXPECT_EQ(read.Why.Text, c.Why) << c.What << ": " << read.Error();
        EXPECT_LT(read.Reason.size(), 300u) << c.What;
        for (const std::string& arg : read.Why.Args) EXPECT_LE(arg.size(), 83u) << c.What;
    }
}

// The refusal's box in the desk's language: in a Hungarian desk each reason
// is the Hungarian text with its words, and no English reason is left.
TEST_F(StateFileTest, ARefusedFileIsToldInTheDesksLanguage) {
    for (const char* language : {"English", "Magyar"}) {
        Start("", language);
        std::vector<std::string> told;
        desk->Ask = [&](const std::string& text, const std::string&, std::uint16_t) {
            told.push_back(text);
            return TMsgResult::OK;
        };
        for (const TDamaged& c : DamagedStates(WriteStateText(desk->CaptureState()))) {
            SCOPED_TRACE(std::string(language) + ": " + c.What);
            const std::string path = (dir / "damaged.state").string();
            std::ofstream(path, std::ios::binary | std::ios::trunc) << c.Text;
            const TStateRead read = ReadStateFile(path);
            told.clear();
            EXPECT_FALSE(desk->OpenStateFile(path));
            ASSERT_EQ(told.size(), 1u);
            const std::string box = told[0];
            const std::string reason = FillReason(LangText(c.Why), read.Why.Args);
            EXPECT_EQ(box, Text(TextStateRefused)
                               .arg(QString::fromStdString(path))
                               .arg(c.Line)
                               .arg(QString::fromStdString(reason))
                               .toStdString());
            EXPECT_EQ(reason.find('%'), std::string::npos) << reason;
            if (std::string(language) == "Magyar") {
                EXPECT_EQ(box.find(read.Reason), std::string::npos) << box;
            }
        }
    }
}

// A new desk started from a state's file holds that state whole, with its
// time of day, an empty history and only the message list's first line.
TEST_F(StateFileTest, ANewRunStartsWithTheStateWhole) {
    const TDeskState s = BusyState(*desk, [this](int n) { Ticks(n); });
    const std::string text = WriteStateText(s);
    Start("");
    Ticks(7); // a desk that has run a little of its own first
    const TStateRead read = ReadStateText(text);
    ASSERT_TRUE(read.Ok) << read.Error();
    ASSERT_TRUE(desk->StartFromState(read.State));
    EXPECT_EQ(desk->DeskTime().TimeOfDay(), s.TimeOfDay);
    EXPECT_TRUE(HistoryList.empty());
    EXPECT_EQ(desk->MessageLines().size(), 1);
    TDeskState now = desk->CaptureState();
    now.DeskMs = s.DeskMs; // desk time runs on from the new desk's own
    EXPECT_EQ(WriteStateText(now), text);
}

// Ten minutes of history after the moment, the same digit for digit whether
// the run went on or a new desk started from the state's file. Disabled: a
// new desk drifts from the old one within seconds (the rods' drives start
// their steps at other moments), though the state it holds is the same; what
// a fresh desk keeps beyond the whole state is still to be found.
TEST_F(StateFileTest, ARunFromAStateGoesOnAsTheRunItCameFrom) {
    const TDeskState s = BusyState(*desk, [this](int n) { Ticks(n); });
    ASSERT_NE(s.TimeOfDayMs, 0);
    const std::string text = WriteStateText(s);
    const std::size_t from = HistoryList.size();
    Ticks(6000);
    std::vector<std::string> wentOn = Records();
    wentOn.erase(wentOn.begin(), wentOn.begin() + static_cast<std::ptrdiff_t>(from));

    Start("");
    const TStateRead read = ReadStateText(text);
    ASSERT_TRUE(read.Ok) << read.Error();
    ASSERT_TRUE(desk->StartFromState(read.State));
    Ticks(6000);
    EXPECT_EQ(Records(), wentOn);
}

} // namespace

namespace {

// The Time menu's items: a state saved and opened again through them, and a
// damaged file refused in a box with its line while the run goes on whole.
TEST_F(StateFileTest, TheMenuSavesAndOpensAndARefusalLosesNothing) {
    const TDeskState s = BusyState(*desk, [this](int n) { Ticks(n); });
    const std::string path = (dir / "moment.state").string();
    std::vector<std::string> told;
    desk->Ask = [&](const std::string& text, const std::string&, std::uint16_t) {
        told.push_back(text);
        return TMsgResult::No; // the question before a new run: the run is not saved
    };
    desk->ChooseStateFile = [&](bool) { return path; };
    desk->SaveState1->trigger();
    ASSERT_TRUE(told.empty()) << told.front();
    EXPECT_TRUE(NewLines().back().startsWith(Text(TextStateSaved).arg(QString()).left(10)));

    // A damaged copy: refused, named with its line; nothing of the run changes.
    std::string text = WriteStateText(s);
    text.replace(text.find("\nauto.setpoint_position = ") + 1,
                 std::string("auto.setpoint_position = ").size(), "auto.setpoint_position = 101 #");
    std::ofstream((dir / "damaged.state").string(), std::ios::binary) << text;
    desk->ChooseStateFile = [&](bool) { return (dir / "damaged.state").string(); };
    Ticks(20);
    const TDeskState before = desk->CaptureState();
    const QStringList linesBefore = desk->MessageLines();
    desk->OpenState1->trigger();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("damaged.state"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("line "), std::string::npos) << told[0];
    EXPECT_EQ(desk->CaptureState(), before);
    EXPECT_EQ(desk->MessageLines(), linesBefore);

    // The good file: the question before a new run first, then a new run from it.
    told.clear();
    desk->ChooseStateFile = [&](bool) { return path; };
    desk->OpenState1->trigger();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], Text(TextNewRunQuestion).toStdString());
    TDeskState now = desk->CaptureState();
    now.DeskMs = s.DeskMs;
    EXPECT_EQ(WithoutRecord(now), WithoutRecord(s));
    EXPECT_EQ(desk->DeskTime().TimeOfDay(), s.TimeOfDay);
    EXPECT_TRUE(HistoryList.empty());
}

} // namespace

namespace {

// The Time menu open on its state items, and a refused file's box in a
// Hungarian desk, as PNGs to look at.
TEST_F(StateFileTest, TheTimeMenuAndAHungarianRefusalRender) {
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(REACTOR_SCREENSHOT_DIR)));
    for (const char* language : {"English", "Magyar"}) {
        Start("", language);
        desk->show();
        desk->Time1->popup(desk->mapToGlobal(QPoint(40, 20)));
        QApplication::processEvents();
        EXPECT_TRUE(desk->Time1->actions().contains(desk->SaveState1));
        EXPECT_EQ(desk->SaveState1->text(), Text(TextSaveStateItem));
        EXPECT_EQ(desk->OpenState1->text(), Text(TextOpenStateItem));
        EXPECT_TRUE(desk->Time1->grab().save(
            QStringLiteral(REACTOR_SCREENSHOT_DIR "/time-menu-%1.png").arg(QString::fromLatin1(language))));
        desk->Time1->hide();
    }
    // Still the Hungarian desk: the box the desk shows itself.
    std::string text = WriteStateText(desk->CaptureState());
    const std::size_t at = text.find("\nrod.bv2.position = ") + 1;
    text.replace(at, text.find('\n', at) - at, "rod.bv2.position = 700");
    const std::string path = (dir / "damaged.state").string();
    std::ofstream(path, std::ios::binary) << text;
    TSMsg box(desk.get());
    box.SetTexts();
    desk->MsgWindow = &box;
    bool saved = false;
    QTimer::singleShot(0, &box, [&] {
        saved = box.grab().save(QStringLiteral(REACTOR_SCREENSHOT_DIR "/state-refused-Magyar.png"));
        box.FocusButton()->click();
    });
    EXPECT_FALSE(desk->OpenStateFile(path));
    desk->MsgWindow = nullptr;
    EXPECT_TRUE(saved);
}

} // namespace

namespace {

std::string FileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The menu's Save state under the write rule: a new file is made with the
// usual mode; an existing one is replaced only on a yes to the question; a
// read-only file, a file the desk reads and a folder are kept and the box
// says why, in the desk's words.
TEST_F(StateFileTest, TheMenusSaveReplacesOnlyOnAYesAndKeepsWhatItMustNot) {
    const mode_t mask = ::umask(022);
    const std::string state = WriteStateText(desk->CaptureState());
    const std::filesystem::path script = dir / "lesson.desk";
    std::ofstream(script) << "earlier";
    desk->ResultsInputs = {{script.string(), "the script"}};
    struct TCase {
        const char* What;
        std::string Name;
        std::function<void(const std::filesystem::path&)> Make; // what stands there first
        TMsgResult Answer;
        bool Asked;  // the question comes
        int Refusal; // the box's reason; 0 none
        bool Written;
    };
    const auto earlier = [](const std::filesystem::path& p) { std::ofstream(p) << "earlier"; };
    const std::vector<TCase> cases = {
        {"a new file", "new.state", nullptr, TMsgResult::No, false, 0, true},
        {"an existing file, no", "kept.state", earlier, TMsgResult::No, true, 0, false},
        {"an existing file, yes", "replaced.state", earlier, TMsgResult::Yes, true, 0, true},
        {"a read-only file", "read-only.state",
         [&](const std::filesystem::path& p) {
             earlier(p);
             std::filesystem::permissions(p, std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
         },
         TMsgResult::Yes, false, TextStateReadOnly, false},
        {"the desk's input", "lesson.desk", nullptr, TMsgResult::Yes, false, TextStateIsInput, false},
        {"a folder", "folder.state",
         [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, TMsgResult::Yes, false,
         TextStateNotAFile, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const std::filesystem::path path = dir / c.Name;
        if (c.Make) c.Make(path);
        const bool wasFile = std::filesystem::is_regular_file(path);
        const std::string before = wasFile ? FileText(path) : std::string();
        std::vector<std::string> told;
        desk->Ask = [&](const std::string& text, const std::string&, std::uint16_t) {
            told.push_back(text);
            return c.Answer;
        };
        desk->ChooseStateFile = [&](bool) { return path.string(); };
        const QStringList linesBefore = desk->MessageLines();
        desk->SaveState1->trigger();
        const QString file = QString::fromStdString(path.string());
        std::vector<std::string> expected;
        if (c.Asked) expected.push_back(Text(TextStateReplace).arg(file).toStdString());
        if (c.Refusal != 0)
            expected.push_back(Text(TextStateNotSaved).arg(file, Text(c.Refusal)).toStdString());
        EXPECT_EQ(told, expected);
        if (c.Written) {
            EXPECT_EQ(FileText(path), state);
            EXPECT_EQ(static_cast<int>(std::filesystem::status(path).permissions()), 0644);
            EXPECT_EQ(desk->MessageLines().size(), linesBefore.size() + 1);
        } else {
            if (wasFile) EXPECT_EQ(FileText(path), before);
            EXPECT_EQ(desk->MessageLines(), linesBefore);
        }
        // No temporary file is left beside it.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
    // A state file opened at the desk is an input of the run from then on.
    const std::filesystem::path opened = dir / "opened.state";
    std::ofstream(opened) << state;
    ASSERT_TRUE(desk->OpenStateFile(opened.string(), false));
    std::vector<std::string> told;
    desk->Ask = [&](const std::string& text, const std::string&, std::uint16_t) {
        told.push_back(text);
        return TMsgResult::Yes;
    };
    desk->ChooseStateFile = [&](bool) { return opened.string(); };
    desk->SaveState1->trigger();
    EXPECT_EQ(FileText(opened), state);
    const QString file = QString::fromStdString(opened.string());
    EXPECT_EQ(told, std::vector<std::string>{
                        Text(TextStateNotSaved).arg(file, Text(TextStateIsInput)).toStdString()});
    ::umask(mask);
}

} // namespace
