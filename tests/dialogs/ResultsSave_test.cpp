/*
 * Tests SaveResults, which writes a run's history and messages as a results file beside the
 * executable. It is tested through a recording fake of its three operator questions: the error
 * box, the chooser of another place, and what to do with an existing file. The fake lets each test
 * script the answers and then inspect what was asked and which files hold which bytes. It also
 * drives the standard Qt error box and file chooser from their modal loops. Finally it runs a
 * short scripted reactor run in virtual time and compares the written file byte for byte with a
 * stored expected file.
 */
#include "dialogs/ResultsSave.h"

#include "TempFolder.h"
#include "dialogs/DialogTexts.h"
#include "model/Futas.h"
#include "model/Outputfv.h"
#include "platform/VirtualClock.h"
#include "results/ResultsFile.h"
#include "tests/support/FakeDeskReadings.h"
#include "texts/LangText.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Reads the whole file in binary, so line endings are compared exactly as written.
std::string Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Points the language texts at a shipped language file and drops the cached texts so they are read
// again.
void UseLanguage(const char* language) {
    LangFileName = std::string(REACTOR_BIN_DIR) + "/Languages/" + language + ".ini";
    DiscardLangIni();
}

// Two records one second apart. The second has nonzero Power and Period so the file shows
// differing values.
THistoryList TwoRecords() {
    THistoryList h(2);
    h[0].TimeText = "10:00:00";
    h[1].TimeText = "10:00:01";
    h[1].Power = 1000;
    h[1].Period = 1010;
    return h;
}

const std::vector<std::string> Messages = {"", "10:00:00 - Coolant pump switched on"};

// A stand-in for the two questions: records what was asked and answers as told.
struct FakeUi {
    // ErrorPaths, Errors and Errnos grow together, once per error shown. Suggested grows once per
    // chooser opened.
    std::vector<std::string> ErrorPaths, Errors, Suggested;
    std::vector<int> Errnos;
    bool SaveElsewhere = false;
    std::vector<std::string> Choices; // answered in turn; none left: the operator gives up
    TExistingAnswer Existing = TExistingAnswer::KeepBoth;
    std::vector<std::string> ExistingPaths, FreePaths;
    std::vector<bool> ReadOnly;
    // Returns callbacks in the order ShowError, ChooseElsewhere, AskExisting. They capture this,
    // so the FakeUi must outlive every SaveResults call that uses them.
    TResultsSaveUi Ui() {
        return {[this](QWidget*, const std::string& path, const TWriteTextResult& e) {
                    ErrorPaths.push_back(path);
                    Errors.push_back(e.Error);
                    Errnos.push_back(e.Errno);
                    return SaveElsewhere;
                },
                [this](QWidget*, const std::string& suggested) {
                    Suggested.push_back(suggested);
                    // An empty path is the chooser's give-up answer.
                    if (Choices.empty()) return std::string();
                    std::string c = Choices.front();
                    Choices.erase(Choices.begin());
                    return c;
                },
                [this](QWidget*, const std::string& path, const std::string& freePath, bool readOnly) {
                    ExistingPaths.push_back(path);
                    FreePaths.push_back(freePath);
                    ReadOnly.push_back(readOnly);
                    return Existing;
                }};
    }
};

class ResultsSaveTest : public ::testing::Test {
protected:
    void SetUp() override { UseLanguage("English"); }
    void TearDown() override {
        LangFileName.clear();
        DiscardLangIni();
    }
    // Builds the bytes the file should hold with the same formatter SaveResults is expected to
    // use, under the current language headings.
    std::string Expected(const THistoryList& h) const {
        return ResultsFileText(ResultsHeadingsFromLanguage(), "Pelx2093_Anna", h, Messages);
    }
    TTempFolder exe;
    const std::string name = "Pelx2093_Anna.txt";
};

TEST_F(ResultsSaveTest, WritesBesideTheExecutable) {
    FakeUi ui;
    const THistoryList h = TwoRecords();
    EXPECT_TRUE(SaveResults(nullptr, exe.Dir(), "Pelx2093_Anna", h, Messages, ui.Ui()));
    EXPECT_EQ(Bytes(exe.Path / name), Expected(h));
    EXPECT_TRUE(ui.ErrorPaths.empty());
    // A later save, told to replace the file, rewrites it whole.
    THistoryList more = TwoRecords();
    more.push_back(more.back());
    ui.Existing = TExistingAnswer::Replace;
    EXPECT_TRUE(SaveResults(nullptr, exe.Dir(), "Pelx2093_Anna", more, Messages, ui.Ui()));
    EXPECT_EQ(ui.ExistingPaths, std::vector<std::string>{exe.Dir() + name});
    EXPECT_EQ(Bytes(exe.Path / name), Expected(more));
    // An identifier that would lead out of the folder stays in it.
    EXPECT_TRUE(SaveResults(nullptr, exe.Dir(), "Pelx2093_../x", h, Messages, ui.Ui()));
    EXPECT_TRUE(std::filesystem::exists(exe.Path / "Pelx2093___x.txt"));
}

// Read-only changes only Replace: it then neither saves nor touches the old file. KeepBoth still
// writes "(2)", and Cancel gives up in both cases. Every case asks exactly once and shows no
// error.
TEST_F(ResultsSaveTest, AnEarlierFileIsKeptOrReplacedAsTheOperatorAnswers) {
    const struct {
        TExistingAnswer Answer;
        bool ReadOnly;
        bool Saved;
        bool Replaced;
        bool KeptBoth;
    } cases[] = {
        {TExistingAnswer::Replace, false, true, true, false},
        {TExistingAnswer::KeepBoth, false, true, false, true},
        {TExistingAnswer::Cancel, false, false, false, false},
        {TExistingAnswer::Replace, true, false, false, false},
        {TExistingAnswer::KeepBoth, true, true, false, true},
        {TExistingAnswer::Cancel, true, false, false, false},
    };
    const THistoryList h = TwoRecords();
    const std::filesystem::path earlier = exe.Path / name, both = exe.Path / "Pelx2093_Anna (2).txt";
    for (const auto& c : cases) {
        const std::string what =
            std::to_string(static_cast<int>(c.Answer)) + (c.ReadOnly ? " read-only" : "");
        // Removes the whole folder before each case, so files from earlier cases cannot take the
        // free name.
        std::filesystem::remove_all(exe.Path);
        exe.Write(name, "an earlier run");
        if (c.ReadOnly)
            std::filesystem::permissions(earlier, std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::group_read);
        FakeUi ui;
        ui.Existing = c.Answer;
        EXPECT_EQ(SaveResults(nullptr, exe.Dir(), "Pelx2093_Anna", h, Messages, ui.Ui()), c.Saved) << what;
        EXPECT_EQ(ui.ExistingPaths, std::vector<std::string>{earlier.string()}) << what << ": asked once";
        EXPECT_EQ(ui.FreePaths, std::vector<std::string>{both.string()}) << what;
        EXPECT_EQ(ui.ReadOnly, std::vector<bool>{c.ReadOnly}) << what;
        EXPECT_EQ(Bytes(earlier), c.Replaced ? Expected(h) : "an earlier run") << what;
        EXPECT_EQ(std::filesystem::exists(both), c.KeptBoth) << what;
        if (c.KeptBoth) {
            EXPECT_EQ(Bytes(both), Expected(h)) << what;
        }
        EXPECT_TRUE(ui.ErrorPaths.empty()) << what;
        // Restores write permission so the next case's remove_all can delete the file.
        std::filesystem::permissions(earlier, std::filesystem::perms::owner_all);
    }
}

// With no AskExisting callback, SaveResults keeps both. "(2)" is taken, so it writes "(3)".
TEST_F(ResultsSaveTest, KeepingBothTakesTheNextFreeNameAndNoQuestionKeepsBoth) {
    exe.Write(name, "first");
    exe.Write("Pelx2093_Anna (2).txt", "second");
    const THistoryList h = TwoRecords();
    FakeUi ui;
    TResultsSaveUi noQuestion = ui.Ui();
    noQuestion.AskExisting = nullptr;
    EXPECT_TRUE(SaveResults(nullptr, exe.Dir(), "Pelx2093_Anna", h, Messages, noQuestion));
    EXPECT_EQ(Bytes(exe.Path / name), "first");
    EXPECT_EQ(Bytes(exe.Path / "Pelx2093_Anna (2).txt"), "second");
    EXPECT_EQ(Bytes(exe.Path / "Pelx2093_Anna (3).txt"), Expected(h));
    // The suffix goes after the whole last path part, and a dot in a folder name is not treated as
    // an extension.
    EXPECT_EQ(FreeResultsPath("/a/b.c/name"), "/a/b.c/name (2)");
}

TEST_F(ResultsSaveTest, AReadOnlyFileChosenElsewhereIsNotReplacedEither) {
    exe.Write("other/mine.txt", "the teacher's");
    const std::filesystem::path mine = exe.Path / "other" / "mine.txt";
    std::filesystem::permissions(mine, std::filesystem::perms::owner_read);
    FakeUi ui;
    ui.SaveElsewhere = true;
    ui.Choices = {mine.string()};
    ui.Existing = TExistingAnswer::Replace;
    // The executable's folder is missing, which forces the error and then the chooser. Choosing a
    // read-only file and answering Replace must still fail and leave that file as it was.
    EXPECT_FALSE(SaveResults(nullptr, exe.Dir() + "gone/", "Pelx2093_Anna", TwoRecords(), Messages, ui.Ui()));
    EXPECT_EQ(ui.ReadOnly, std::vector<bool>{true});
    EXPECT_EQ(Bytes(mine), "the teacher's");
    std::filesystem::permissions(mine, std::filesystem::perms::owner_all);
}

// History is passed by reference and messages as a function. Each write attempt takes them as they
// are at that moment, so records and lines added while the error box is up reach the file.
TEST_F(ResultsSaveTest, EveryTryWritesTheRunAsItStandsThen) {
    THistoryList h = TwoRecords();
    std::vector<std::string> lines = Messages;
    FakeUi ui;
    TResultsSaveUi u = ui.Ui();
    const std::string other = (exe.Path / "mine.txt").string();
    // The desk runs on while the error box is up.
    u.ShowError = [&](QWidget*, const std::string&, const TWriteTextResult&) {
        h.push_back(h.back());
        lines.push_back("10:00:02 - SCRAM");
        return true;
    };
    u.ChooseElsewhere = [&](QWidget*, const std::string&) { return other; };
    EXPECT_TRUE(SaveResults(
        nullptr, exe.Dir() + "gone/", "Pelx2093_Anna", h, [&] { return lines; }, u));
    EXPECT_EQ(Bytes(other), ResultsFileText(ResultsHeadingsFromLanguage(), "Pelx2093_Anna", h, lines));
    EXPECT_EQ(h.size(), 3u);
}

// An empty history returns true without touching the earlier file, not even its modification time.
TEST_F(ResultsSaveTest, AnEmptyHistoryWritesNothing) {
    FakeUi ui;
    exe.Write(name, "an earlier run");
    const auto time = std::filesystem::last_write_time(exe.Path / name);
    EXPECT_TRUE(SaveResults(nullptr, exe.Dir(), "Pelx2093_Anna", {}, Messages, ui.Ui()));
    EXPECT_EQ(Bytes(exe.Path / name), "an earlier run");
    EXPECT_EQ(std::filesystem::last_write_time(exe.Path / name), time);
    // Nor where the folder would refuse it: no error either.
    EXPECT_TRUE(SaveResults(nullptr, "/sys/", "Pelx2093_Anna", {}, Messages, ui.Ui()));
    EXPECT_TRUE(ui.ErrorPaths.empty());
}

// The places that refuse the file: each tells its reason, and the operator
// may then save the same file elsewhere or give up with the run kept.
TEST_F(ResultsSaveTest, EachFailureTellsWhyAndOffersAnotherFolder) {
    // Each case sets up one failure cause and the error text it must produce. "/dev/full" behind
    // the file name makes the write fail for lack of space.
    const struct {
        const char* What;
        std::string ExeDir;
        std::function<void(const TTempFolder&)> Prepare;
        const char* Error;
    } cases[] = {
        {"read-only folder", "/sys/", [](const TTempFolder&) {}, "File access denied"},
        {"full disk", exe.Dir(),
         [this](const TTempFolder& d) { std::filesystem::create_symlink("/dev/full", d.Path / name); },
         "Disk full"},
        {"folder in the file's place", exe.Dir(),
         [this](const TTempFolder& d) { std::filesystem::create_directory(d.Path / name); },
         "A folder stands at this path"},
        {"missing folder", exe.Dir() + "gone/", [](const TTempFolder&) {}, "The folder does not exist"},
    };
    const THistoryList h = TwoRecords();
    // The chooser's first suggestion is the file name in the user's home folder.
    const std::string home = QDir::homePath().toStdString() + "/" + name;
    for (const auto& c : cases) {
        // Skips the read-only case on systems without a /sys folder.
        if (c.ExeDir == "/sys/" && !std::filesystem::is_directory("/sys")) continue;
        std::filesystem::remove_all(exe.Path);
        std::filesystem::create_directories(exe.Path / "other");
        c.Prepare(exe);

        // Giving up at the error box: not saved, so the desk stays open.
        FakeUi giveUp;
        // Refusing to save elsewhere returns false, and only the error box is shown, never the
        // chooser.
        EXPECT_FALSE(SaveResults(nullptr, c.ExeDir, "Pelx2093_Anna", h, Messages, giveUp.Ui())) << c.What;
        EXPECT_EQ(giveUp.ErrorPaths, std::vector<std::string>{c.ExeDir + name}) << c.What;
        EXPECT_EQ(giveUp.Errors, std::vector<std::string>{c.Error}) << c.What;
        EXPECT_TRUE(giveUp.Suggested.empty());

        // Giving up in the chooser: the same.
        FakeUi noChoice;
        noChoice.SaveElsewhere = true;
        EXPECT_FALSE(SaveResults(nullptr, c.ExeDir, "Pelx2093_Anna", h, Messages, noChoice.Ui())) << c.What;
        EXPECT_EQ(noChoice.Suggested, std::vector<std::string>{home});

        // Elsewhere: the same file, in the folder chosen.
        FakeUi elsewhere;
        elsewhere.SaveElsewhere = true;
        const std::string other = (exe.Path / "other" / "mine.txt").string();
        elsewhere.Choices = {other};
        EXPECT_TRUE(SaveResults(nullptr, c.ExeDir, "Pelx2093_Anna", h, Messages, elsewhere.Ui())) << c.What;
        EXPECT_EQ(Bytes(other), Expected(h)) << c.What;
    }
    // No failure case may remove the chosen folder.
    EXPECT_TRUE(std::filesystem::is_directory(exe.Path / "other"));
}

// The first choice fails as well, so the error box shows again for it. The chooser then opens
// again, suggesting the place that just failed.
TEST_F(ResultsSaveTest, AChosenPlaceThatFailsTooAsksAgain) {
    exe.Write("blocked/" + name + "/x", ""); // a folder where the file should go
    FakeUi ui;
    ui.SaveElsewhere = true;
    const std::string refused = "/sys/mine.txt";
    const std::string good = (exe.Path / "good.txt").string();
    ui.Choices = {refused, good};
    const THistoryList h = TwoRecords();
    EXPECT_TRUE(SaveResults(nullptr, exe.Dir() + "blocked/", "Pelx2093_Anna", h, Messages, ui.Ui()));
    EXPECT_EQ(ui.ErrorPaths, (std::vector<std::string>{exe.Dir() + "blocked/" + name, refused}));
    EXPECT_EQ(ui.Errors, (std::vector<std::string>{"A folder stands at this path", "File access denied"}));
    // The second offer starts where the operator chose last.
    EXPECT_EQ(ui.Suggested.size(), 2u);
    EXPECT_EQ(ui.Suggested.back(), refused);
    EXPECT_EQ(Bytes(good), Expected(h));
}

// The message list's text is split at '\n', keeping empty lines, including a trailing one and an
// empty first line.
TEST(MessageListLines, SplitsTheListsText) {
    const struct {
        QString Text;
        std::vector<std::string> Lines;
    } cases[] = {
        {"", {""}},
        {"\n10:00:00 - a\n10:00:01 - b", {"", "10:00:00 - a", "10:00:01 - b"}},
        {"typed\n\nx", {"typed", "", "x"}},
        {"x\n", {"x", ""}},
        {QString::fromUtf8("\xC3\xBC"), {"\xC3\xBC"}},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageListLines(c.Text), c.Lines) << c.Text.toStdString();
}

// ---- The standard boxes, closed from the event loop as an operator would ----

// Runs fn once the modal widget of type W is up.
template <typename W> void WhenUp(std::function<void(W*)> fn) {
    // Runs after the modal loop has started, when the active modal widget is the dialog just
    // opened. An ASSERT failure here only ends this lambda, so the caller checks a flag to know
    // the checks ran.
    QTimer::singleShot(0, [fn] {
        W* w = qobject_cast<W*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        fn(w);
    });
}

// Finds a button by its exact caption, so the expected captions must come from the same language
// texts.
QPushButton* ButtonWithText(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) return qobject_cast<QPushButton*>(b);
    return nullptr;
}

// ShowResultsError returns true when the save-elsewhere button, which is also the default, is
// clicked, and false when Escape closes the box. Both answers are tried in two languages.
TEST_F(ResultsSaveTest, StandardErrorBoxTellsThePathAndTheReason) {
    TWriteTextResult error;
    error.Errno = ENOSPC;
    error.Error = "Disk full";
    for (const char* language : {"English", "Magyar"}) {
        UseLanguage(language);
        for (const bool choose : {true, false}) {
            bool checked = false;
            WhenUp<QMessageBox>([&](QMessageBox* box) {
                EXPECT_EQ(box->windowTitle().toStdString(), LangText(TextSaveFailedCaption));
                EXPECT_EQ(box->icon(), QMessageBox::Critical);
                EXPECT_TRUE(box->text().contains("/opt/desk/Pelx2093_Anna.txt"));
                EXPECT_TRUE(box->text().contains("Disk full"));
                EXPECT_TRUE(box->text().startsWith(QString::fromStdString(LangText(TextSaveFailed))));
                EXPECT_EQ(box->informativeText().toStdString(), LangText(TextSaveElsewhereQuestion));
                QPushButton* elsewhere =
                    ButtonWithText(box, QString::fromStdString(LangText(TextSaveElsewhereButton)));
                ASSERT_NE(elsewhere, nullptr);
                EXPECT_EQ(box->defaultButton(), elsewhere);
                ASSERT_NE(ButtonWithText(box, QString::fromStdString(LangText(TextCancel))), nullptr);
                if (choose) {
                    const QString dir = QStringLiteral(REACTOR_SCREENSHOT_DIR);
                    QDir().mkpath(dir);
                    // Saves an image of the box for each language, for looking at the wording.
                    box->grab().save(dir + QStringLiteral("/results_error_%1.png").arg(language));
                    elsewhere->click();
                } else {
                    QTest::keyClick(box, Qt::Key_Escape);
                }
                checked = true;
            });
            EXPECT_EQ(ShowResultsError(nullptr, "/opt/desk/Pelx2093_Anna.txt", error), choose);
            EXPECT_TRUE(checked);
        }
    }
}

// The chooser opens in the suggestion's folder, in save mode, with the language's file filter.
// Accepting returns the selected path; rejecting returns an empty string.
TEST_F(ResultsSaveTest, StandardChooserStartsWithTheSuggestion) {
    const std::string suggested = exe.Dir() + "Pelx2093_Anna.txt";
    const std::string chosen = exe.Dir() + "mine.txt";
    WhenUp<QFileDialog>([&](QFileDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle().toStdString(), LangText(TextSaveElsewhereCaption));
        EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(QDir(dlg->directory()).absolutePath().toStdString(), exe.Path.string());
        EXPECT_EQ(dlg->nameFilters(), QStringList{QString::fromStdString(LangText(TextSaveFileFilter))});
        dlg->selectFile(QString::fromStdString(chosen));
        static_cast<QDialog*>(dlg)->accept(); // the file dialog's own accept, as its Save button
    });
    EXPECT_EQ(ChooseResultsElsewhere(nullptr, suggested), chosen);
    WhenUp<QFileDialog>([](QFileDialog* dlg) { dlg->reject(); });
    EXPECT_EQ(ChooseResultsElsewhere(nullptr, suggested), "");
}

// ---- A short run in virtual time, written and compared with its expected file ----

// To refresh after a deliberate change of the model or the layout, copy
// build/short-run.actual.txt over tests/dialogs/data/short-run.txt and look at
// the differences first.
TEST_F(ResultsSaveTest, ShortScriptedRunGivesTheExpectedFile) {
    InitReData(exe.Dir(), "");
    InitFutas();
    InitOutputfv();
    // Starts 1.5 s before 10:00:00. Advancing 4 s then gives five whole-second history records,
    // 09:59:58 to 10:00:02.
    VirtualClock clock(10LL * 3600 * 1000 - 1500); // 09:59:58.500
    TFakeDeskReadings desk;
    desk.Source = 100;
    desk.Man = 2.5;
    desk.Auto = 0.75;
    // Connects the history to the virtual clock and the fake desk; these are undone after the run.
    SetHistorySources(&clock, &desk);
    SetStepOutput(Outp);
    power0 = 1000.0;
    PumpOn = true;
    std::vector<std::string> messages = {""};
    // Every 100 ms of virtual time the timer may change the desk or the model, then steps the
    // model once.
    auto tick = StartTimer(clock, 100, [&] {
        const std::int64_t t = clock.Now();
        if (t == 1500) {
            PumpOn = false;
            desk.Source = 37;
            messages.push_back(clock.TimeOfDay() + " - Coolant pump switched off");
        }
        if (t == 2500) {
            Period = 55.5;
            desk.BV1 = desk.BV2 = 3.25;
        }
        FutasStep();
    });
    clock.Advance(4000);
    // Stops the timer before its sources are detached, so no step runs with null sources.
    tick.reset();
    SetStepOutput(nullptr);
    SetHistorySources(nullptr, nullptr);
    messages.push_back("");
    messages.push_back("a note typed by the operator");
    ASSERT_EQ(HistoryList.size(), 5u); // 09:59:58 .. 10:00:02

    Identifier = "Pelx2093_Anna";
    // An empty UI passes no callbacks, so this save must succeed at the first try.
    ASSERT_TRUE(SaveResults(nullptr, exe.Dir(), Identifier, HistoryList, messages, {}));
    const std::string written = Bytes(exe.Path / name);
    // Writes a copy of the written bytes to the build folder, so a differing result can be
    // inspected and used to refresh the expected file.
    std::ofstream(std::string(REACTOR_BUILD_DIR) + "/short-run.actual.txt", std::ios::binary) << written;
    EXPECT_EQ(written, Bytes(std::string(REACTOR_DIALOGS_TEST_DATA) + "/short-run.txt"));
    // Empties the global history so later tests start without these records.
    HistoryList.clear();
}

} // namespace
