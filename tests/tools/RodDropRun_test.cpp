// The drop of a safety rod for its worth: the Lab menu's dialog at the desk
// and desk-run's "lab drop" line do the same, and the rod falls as at a
// SCRAM with no trip.

#include "controls/CntRod.h"
#include "desk/Main.h"
#include "deskrun/DeskDriver.h"
#include "deskrun/DeskSession.h"
#include "lab/LabFile.h"
#include "lab/LabTexts.h"
#include "lab/qt/DropRodDialog.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/MsgResult.h"
#include "platform/VirtualClock.h"
#include "results/ResultsFile.h"
#include "script/DeskScript.h"
#include "tests/support/TestFolder.h"
#include "texts/LangText.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// Both safety rods out by 66 s, the source left in; 130 s a mark where the
// drop comes; the end at 140 s.
const std::string Startup = "0 clock 10:00:00\n2 source in\n6 rod BV1 up\n67 rod BV2 up\n130 lab meter\n";

class RodDropRun : public ::testing::Test {
protected:
    void TearDown() override { Stop(); }
    void Stop() {
        driver.reset();
        desk.reset();
        clock.reset();
    }

    // Runs the script to its end; atMark runs right after the line at 130 s,
    // second after the one at 131 s.
    // Returns the results file's text and the lab file's.
    std::pair<std::string, std::string> Run(const std::string& text, const std::string& name,
                                            const std::function<void()>& atMark = {},
                                            const std::function<void()>& second = {}) {
        Stop();
        const TScriptParse parse = ParseDeskScript(text);
        EXPECT_TRUE(parse.Ok) << parse.Error;
        InitReData(std::string(REACTOR_BIN_DIR) + "/", "");
        clock = std::make_unique<VirtualClock>(parse.Script.StartOfDayMs);
        desk = StartDesk(*clock, {LanguageChoice("English"), name});
        const std::string results = folder.Dir() + name + ".txt";
        driver = std::make_unique<TDeskDriver>(*desk, *clock, results);
        if (prepare) prepare(*desk);
        RunScriptActions(*clock, *driver, parse.Script, [&](const TScriptAction& a, TActionOutcome) {
            if (a.Kind == TActionKind::LabMeter && atMark) atMark();
            if (a.TimeMs == 131'000) {
                afterDrop();
                if (second) second();
            }
        });
        return {ReadTextFile(results, ResultsFileBound).Text,
                ReadTextFile(LabFilePath(results), MaxLabFileBytes).Text};
    }

    // A second after the drop: where the rods and the lamp stand.
    void afterDrop() {
        bv1 = desk->BV1->Position();
        bv2 = desk->BV2->Position();
        tripped = desk->Tripped();
        source = desk->SourcePos;
    }

    std::function<void(TForm1&)> prepare; // the desk before the run
    TTestFolder folder;
    std::unique_ptr<VirtualClock> clock;
    std::unique_ptr<TForm1> desk;
    std::unique_ptr<TDeskDriver> driver;
    int bv1 = -1, bv2 = -1, source = -1;
    bool tripped = true;
};

TEST_F(RodDropRun, TheMenusDialogAndTheScriptLineDropTheRodAlikeWithoutATrip) {
    const auto [scriptResults, scriptLab] = Run(Startup + "130 lab drop BV1\n131 pump\n140 end\n", "drop");
    EXPECT_EQ(bv1, 0);
    EXPECT_EQ(bv2, 600);
    EXPECT_FALSE(tripped);
    EXPECT_EQ(source, 0); // the source stays in, as it was
    const TLabParse lab = ParseLabText(scriptLab);
    ASSERT_TRUE(lab.Ok) << lab.Error;
    ASSERT_EQ(lab.File.Drops.size(), 1u);
    EXPECT_EQ(lab.File.Drops[0].Time, "10:02:10");
    EXPECT_EQ(lab.File.Drops[0].Rod, 0);
    EXPECT_EQ(lab.File.Drops[0].From, 600);
    // A tick a tenth of a second for the ten seconds the run had after it.
    EXPECT_EQ(lab.File.Drops[0].Ticks.size(), 100u);
    EXPECT_NE(scriptResults.find("10:02:10 - " + LangText(TextLabDropped) + LangText(TextLabSafetyRod1)),
              std::string::npos);

    // The operator at the window: the Lab menu, the rod chosen, OK.
    const auto [windowResults, windowLab] = Run(Startup + "131 pump\n140 end\n", "drop", [this] {
        desk->DropRod1->trigger();
        ASSERT_NE(desk->DropDialog, nullptr);
        ASSERT_TRUE(desk->DropDialog->isVisible());
        desk->DropDialog->RodBox()->setCurrentIndex(0);
        desk->DropDialog->OkButton()->click();
        EXPECT_FALSE(desk->DropDialog->isVisible());
    });
    EXPECT_EQ(windowResults, scriptResults);
    EXPECT_EQ(windowLab, scriptLab);
}

// A drop that cannot be: while tripped, of a rod already in, while frozen,
// or of a rod not a safety rod; none of them starts a series.
TEST_F(RodDropRun, ADropThatCannotBeIsRefused) {
    Run(
        Startup + "131 pump\n140 end\n", "refused",
        [this] {
            EXPECT_FALSE(desk->DropSafetyRod(2));
            desk->SetFrozen(true);
            EXPECT_FALSE(desk->DropSafetyRod(0));
            desk->SetFrozen(false);
            EXPECT_TRUE(desk->DropSafetyRod(1));
            EXPECT_FALSE(desk->DropSafetyRod(1)); // dropping already
        },
        [this] {
            EXPECT_FALSE(desk->DropSafetyRod(1)); // in
            desk->BitBtn1Click();
            EXPECT_FALSE(desk->DropSafetyRod(0)); // tripped
            EXPECT_EQ(desk->Lab().Drops().size(), 1u);
        });
    EXPECT_EQ(bv1, 600);
    EXPECT_EQ(bv2, 0);
}

// The lab file beside the results goes through the rule of every written
// file: never over an input of the run or a read-only file, over an earlier
// one only as the results may be replaced, and new files are 0644.
TEST_F(RodDropRun, TheLabFileIsWrittenByTheRuleOfEveryFile) {
    struct TCase {
        const char* Name;
        bool Earlier, ReadOnly, Input, Replace;
        bool Written;
        const char* Why;
    };
    const TCase cases[] = {
        {"new", false, false, false, false, true, ""},
        {"earlier", true, false, false, false, false, "exists"},
        {"replaced", true, false, false, true, true, ""},
        {"read-only", true, true, false, true, false, "read-only"},
        {"input", false, false, true, true, false, "the script"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string lab = LabFilePath(folder.Dir() + c.Name + ".txt");
        if (c.Earlier) ASSERT_TRUE(WriteTextFile(lab, "earlier\r\n").Ok);
        if (c.ReadOnly) ::chmod(lab.c_str(), 0444);
        prepare = [&](TForm1& d) {
            d.ReplaceResults = c.Replace;
            if (c.Input) d.ResultsInputs = {{lab, "the script"}};
        };
        const auto [results, written] = Run("0 clock 10:00:00\n1 lab meter\n3 end\n", c.Name);
        EXPECT_TRUE(driver->Saved());
        EXPECT_FALSE(results.empty());
        EXPECT_EQ(written.starts_with("lab file,2\r\n"), c.Written) << written;
        if (c.Earlier && !c.Written) EXPECT_EQ(written, "earlier\r\n");
        EXPECT_NE(driver->LabError().find(c.Why), std::string::npos) << driver->LabError();
        EXPECT_EQ(driver->LabError().empty(), c.Written);
        struct stat st {};
        if (!c.Earlier && c.Written) {
            ASSERT_EQ(::stat(lab.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0644u);
        }
    }
}

// In the desk's own folder (no path given) an earlier lab file of the same
// name is replaced only when the operator says yes.
TEST_F(RodDropRun, InTheDesksOwnFolderAnEarlierLabFileGoesOnlyOnAYes) {
    for (const TMsgResult answer : {TMsgResult::No, TMsgResult::Yes}) {
        SCOPED_TRACE(answer == TMsgResult::Yes ? "yes" : "no");
        TTestFolder exe;
        std::filesystem::create_directories(exe.Dir() + "Languages"); // a build tree: results beside it
        const std::string lab = exe.Dir() + "Pelx2093_own_lab.csv";
        ASSERT_TRUE(WriteTextFile(lab, "earlier\r\n").Ok);
        std::string asked;
        Run("0 clock 10:00:00\n1 lab meter\n130 lab meter\n131 pump\n140 end\n", "own", {}, [&] {
            const std::string kept = ExeDir;
            ExeDir = exe.Dir();
            desk->ResultsPath.clear();
            desk->Ask = [&](const std::string& text, const std::string&, std::uint16_t) {
                asked = text;
                return answer;
            };
            EXPECT_TRUE(desk->SaveResults());
            desk->Ask = nullptr;
            ExeDir = kept;
        });
        EXPECT_NE(asked.find(lab), std::string::npos) << asked;
        EXPECT_TRUE(FileExists(exe.Dir() + "Pelx2093_own.txt"));
        const std::string text = ReadTextFile(lab, MaxLabFileBytes).Text;
        EXPECT_EQ(text.starts_with("lab file,2\r\n"), answer == TMsgResult::Yes) << text;
    }
}

} // namespace
