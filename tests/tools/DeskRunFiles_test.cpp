// desk-run and the files it writes: the results file and a saved state never
// go over one of the run's inputs or a read-only file, nor over an earlier
// file without --force; a run without a record writes nothing and ends well;
// the summary tells the script's desk time; a backtrack takes the moment kept
// within the second asked for.

#include "desk/Main.h"
#include "deskrun/DeskDriver.h"
#include "deskrun/DeskSession.h"
#include "model/ReData.h"
#include "platform/VirtualClock.h"
#include "script/DeskScript.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. An absent file reads as an empty string, because the stream
// copies nothing.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Status stays -1 only if it is never set from a finished process.
struct TRun {
    int Status = -1;
    std::string Out, Err;
};

class DeskRunFilesTest : public ::testing::Test {
protected:
    // desk-run runs in the test's folder, so relative paths in the arguments resolve there. If it
    // has not ended within two minutes, the expectation fails, but the output read so far is still
    // returned.
    TRun DeskRun(const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(folder.Path.string()));
        p.start(QStringLiteral(REACTOR_BIN_DIR "/desk-run"), args);
        EXPECT_TRUE(p.waitForFinished(120'000));
        TRun r;
        r.Status = p.exitCode();
        r.Out = p.readAllStandardOutput().toStdString();
        r.Err = p.readAllStandardError().toStdString();
        return r;
    }
    // Gives absolute paths, so a case does not depend on the working directory unless it means to.
    QString Path(const std::string& name) const {
        return QString::fromStdString((folder.Path / name).string());
    }
    TTestFolder folder;
};

// Status 2 means the output names one of this run's inputs, which --force cannot override. Status
// 3 means a file desk-run will not replace: a read-only file, or an earlier file without --force.
TEST_F(DeskRunFilesTest, TheRunsInputsAndReadOnlyFilesAreNeverWrittenOver) {
    folder.Write("run.desk", "0 identifier files\n3 end\n");
    folder.Write("save.desk", "0 identifier files\n2 save-state saved.state\n3 end\n");
    // This first run makes saved.state, which the later cases pass as the run's --state input.
    ASSERT_EQ(DeskRun({Path("save.desk")}).Status, 0);
    ASSERT_TRUE(fs::exists(folder.Path / "saved.state"));
    fs::copy_file(fs::path(REACTOR_SOURCE_DIR) / "tests/tools/reactor-trace/data-set-2/ReakData.ini",
                  folder.Path / "ReakData.ini");
    folder.Write("kept.txt", "a read-only earlier run");
    // Read-only for the owner, so even --force must refuse it. Permissions are restored at the end
    // so that the folder can be removed.
    fs::permissions(folder.Path / "kept.txt", fs::perms::owner_read);
    const struct {
        QStringList Args;
        const char* File; // must keep its bytes
        int Status;
        const char* Err;
    } cases[] = {
        {{Path("run.desk"), "--out", Path("run.desk"), "--force"},
         "run.desk",
         2,
         "is the script of this run"},
        {{Path("run.desk"), "--out", "./sub/../run.desk"}, "run.desk", 2, "is the script of this run"},
        {{Path("run.desk"), "--state", Path("saved.state"), "--out", Path("saved.state"), "--force"},
         "saved.state",
         2,
         "is the state file of this run"},
        {{Path("run.desk"), "--data", Path("ReakData.ini"), "--out", Path("ReakData.ini"), "--force"},
         "ReakData.ini",
         2,
         "is the reactor data file of this run"},
        {{Path("run.desk"), "--out", Path("kept.txt"), "--force"}, "kept.txt", 3, "(the file is read-only)"},
        {{Path("run.desk"), "--out", Path("saved.state")}, "saved.state", 3, "--force replaces it"},
    };
    // "./sub/../run.desk" has to pass through an existing sub directory to reach run.desk. The
    // path differs in text, yet it must still be recognised as the script.
    fs::create_directory(folder.Path / "sub");
    for (const auto& c : cases) {
        // The file's bytes before the run are compared with those after it, so even a partial
        // write would fail the case.
        const std::string before = Read(folder.Path / c.File);
        const TRun r = DeskRun(c.Args);
        EXPECT_EQ(r.Status, c.Status) << c.Args.join(' ').toStdString() << "\n" << r.Err;
        EXPECT_NE(r.Err.find(c.Err), std::string::npos) << c.Args.join(' ').toStdString() << "\n" << r.Err;
        EXPECT_EQ(Read(folder.Path / c.File), before) << c.File;
    }
    fs::permissions(folder.Path / "kept.txt", fs::perms::owner_all);
}

// save-state follows the same rules as --out: an existing file needs --force, and the script
// itself is refused even with --force.
TEST_F(DeskRunFilesTest, SaveStateReplacesOnlyWithForceAndNeverAnInput) {
    folder.Write("old.state", "an earlier state");
    folder.Write("over.desk", "0 identifier files\n2 save-state old.state\n3 end\n");
    folder.Write("self.desk", "0 identifier files\n2 save-state self.desk\n3 end\n");
    TRun r = DeskRun({Path("over.desk")});
    EXPECT_EQ(r.Status, 3) << r.Err;
    EXPECT_NE(r.Err.find("old.state exists; --force replaces it"), std::string::npos) << r.Err;
    EXPECT_EQ(Read(folder.Path / "old.state"), "an earlier state");
    // --out names a new file, so only the saved state tests --force here.
    r = DeskRun({Path("over.desk"), "--force", "--out", Path("over.txt")});
    EXPECT_EQ(r.Status, 0) << r.Err;
    // The replaced file now begins with the state header.
    EXPECT_EQ(Read(folder.Path / "old.state").rfind("ReactorDesk state ", 0), 0u) << "a state file now";
    const std::string script = Read(folder.Path / "self.desk");
    r = DeskRun({Path("self.desk"), "--force", "--out", Path("self.txt")});
    EXPECT_EQ(r.Status, 3) << r.Err;
    EXPECT_NE(r.Err.find("self.desk is the script of this run"), std::string::npos) << r.Err;
    EXPECT_EQ(Read(folder.Path / "self.desk"), script);
}

// The script ends at time 0, before any record exists. The run exits with status 0 and leaves the
// existing output untouched, with or without --force.
TEST_F(DeskRunFilesTest, ARunWithoutARecordWritesNothingWithOrWithoutForce) {
    folder.Write("empty.desk", "0 identifier files\n0 end\n");
    folder.Write("earlier.txt", "an earlier run");
    for (const QStringList& extra : {QStringList{}, QStringList{"--force"}}) {
        const TRun r = DeskRun(QStringList{Path("empty.desk"), "--out", Path("earlier.txt")} + extra);
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_NE(r.Out.find("no history record; no results file written"), std::string::npos) << r.Out;
        EXPECT_EQ(Read(folder.Path / "earlier.txt"), "an earlier run");
    }
    EXPECT_FALSE(fs::exists(folder.Path / "files.txt"));
}

// At rate 30 the run takes little wall time, but the summary still counts 61 s of desk time from
// the script's times.
TEST_F(DeskRunFilesTest, TheSummaryTellsTheScriptsDeskTime) {
    folder.Write("fast.desk", "0 identifier files\n0 rate 30\n61 end\n");
    const TRun r = DeskRun({Path("fast.desk"), "--out", Path("fast.txt")});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find("desk-run: 61.000 s of desk time"), std::string::npos) << r.Out;
}

// Kept moments lie a few ms after a whole second when the run started a few
// ms after one: "backtrack hh:mm:ss" takes the moment within that second.
TEST(DeskRunBacktrack, TakesTheMomentKeptWithinTheSecondAskedFor) {
    // The clock starts 7 ms after 10:00:00, so every kept moment lies 7 ms past a whole second.
    // "backtrack 10:00:10" must take the one at 10:00:10.007.
    const TScriptParse parse =
        ParseDeskScript("0 clock 10:00:00\n1 source in\n25 backtrack 10:00:10\n27 end\n");
    ASSERT_TRUE(parse.Ok) << parse.Error;
    InitReData(std::string(REACTOR_BIN_DIR) + "/", "");
    TTestFolder folder;
    VirtualClock clock(parse.Script.StartOfDayMs + 7);
    std::unique_ptr<TForm1> desk = StartDesk(clock, {LanguageChoice("English"), ""});
    TDeskDriver driver(*desk, clock, folder.Dir() + "back.txt");
    // The run is driven in process without a per-action callback, and the outcome is read from the
    // desk's message lines.
    RunScriptActions(clock, driver, parse.Script, nullptr);
    const QStringList lines = desk->MessageLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("10:00:10 - Run taken back from 10:00:25 to 10:00:10")))
        << lines.join('\n').toStdString();
}

} // namespace
