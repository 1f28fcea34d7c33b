// The desk whose executable's folder it may not write to: the languages are
// read where they lie, the results go to the user's documents folder, and
// the message list says where. Runs as an ordinary user (see as-user).

#include "desk/Main.h"
#include "dialogs/DialogTexts.h"
#include "dialogs/InstallTexts.h"
#include "dialogs/Language.h"
#include "model/Futas.h"
#include "model/Outputfv.h"
#include "model/ReData.h"
#include "platform/Locations.h"
#include "platform/VirtualClock.h"
#include "results/ResultsTexts.h"
#include "tests/support/TestFolder.h"
#include "texts/LangText.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace {

// Binary mode keeps the CR LF line ends that the results checks look for.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The executable's folder gets a copy of the built Languages and is then made read-only, and HOME
// points at a fresh folder. A user who can still write to the folder skips the test.
class InstalledDeskTest : public ::testing::Test {
protected:
    void SetUp() override {
        exe = t.Dir() + "exe/";
        std::filesystem::create_directories(exe);
        std::filesystem::copy(std::string(REACTOR_BIN_DIR) + "/Languages", exe + "Languages");
        home = t.Dir() + "home";
        std::filesystem::create_directories(home);
        SetHome(home);
        // Done after the copy, which needs write access.
        ASSERT_EQ(::chmod(exe.c_str(), 0555), 0);
        if (FolderWritable(exe)) GTEST_SKIP() << "the superuser writes into any folder: run through as-user";
    }
    void TearDown() override {
        // The desk goes first, as it was made with a reference to the clock.
        desk.reset();
        clock.reset();
        ::chmod(exe.c_str(), 0755);
        // Restores HOME if SetHome saved it.
        if (oldHome) ::setenv("HOME", oldHome->c_str(), 1);
    }
    void SetHome(const std::string& folder) {
        // Only the first call saves the real HOME, "/" if unset, so TearDown restores that one.
        // With XDG_CONFIG_HOME and XDG_DOCUMENTS_DIR unset, the documents folder comes from HOME
        // and any user-dirs file there.
        if (!oldHome) oldHome = SystemEnvironment("HOME").value_or("/");
        ::setenv("HOME", folder.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DOCUMENTS_DIR");
    }

    // The program's start in exe: the model, the language dialog's OK on
    // English, and the desk's first activation with the identifier given.
    void StartDesk() {
        // The model is set up in this order before the desk. The data file is the one
        // FindLocations gives for exe.
        InitReData(exe, FindLocations(exe).ReakDataFile);
        InitFutas();
        InitOutputfv();
        // Starts at 10:00:00, the time stamp the message checks expect.
        clock = std::make_unique<VirtualClock>(10LL * 3600 * 1000);
        desk = std::make_unique<TForm1>(*clock);
        {
            TLanguageDlg dialog(desk.get());
            dialog.FormActivate();
            dialog.ComboBox1->setCurrentIndex(dialog.ComboBox1->findText(QStringLiteral("English")));
            dialog.BitBtn1Click();
        }
        // The identifier names the results file, Pelx2093_anna.txt.
        Identifier = "Pelx2093_anna";
        desk->TellResultsFolder = true;
        desk->Ask = [](const std::string&, const std::string&, std::uint16_t) { return TMsgResult::Yes; };
        // Records each path that failed to write. It returns true, asking for another place, only
        // once elsewhere is set.
        desk->SaveUi.ShowError = [this](QWidget*, const std::string& path, const TWriteTextResult&) {
            failedPaths.push_back(path);
            return !elsewhere.empty();
        };
        desk->SaveUi.ChooseElsewhere = [this](QWidget*, const std::string&) { return elsewhere; };
        desk->FormActivate();
    }

    TTestFolder t;
    std::string exe, home;
    std::optional<std::string> oldHome;
    std::unique_ptr<VirtualClock> clock;
    std::unique_ptr<TForm1> desk;
    std::vector<std::string> failedPaths;
    std::string elsewhere; // the chooser's answer; empty: give up
};

// The last message line tells where the results go, with the time stamp, and appears exactly once.
TEST_F(InstalledDeskTest, ResultsLandInTheDocumentsFolderThatTheMessageListNames) {
    StartDesk();
    EXPECT_EQ(LangFolder, exe + "Languages");
    EXPECT_EQ(LangText(TextHelpFile), "English");

    const std::string results = home + "/Documents/Reactor desk/Pelx2093_anna.txt";
    const QString told = QString::fromStdString(LangText(TextResultsGoTo) + " " + results);
    const QStringList lines = desk->MessageLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back(), QStringLiteral("10:00:00 - ") + told);
    EXPECT_EQ(lines.count(QStringLiteral("10:00:00 - ") + told), 1);

    clock->Advance(3000);
    // Three seconds on, the documents folder still does not exist.
    ASSERT_FALSE(std::filesystem::exists(home + "/Documents")) << "made only when the file is written";
    EXPECT_TRUE(desk->FormCloseQuery());
    EXPECT_TRUE(failedPaths.empty());
    // Closing writes the file. It starts with the title and identifier, and it holds the message
    // line behind "// ".
    const std::string written = ReadAll(results);
    EXPECT_EQ(written.rfind(LangText(TextResultsTitle) + "Pelx2093_anna\r\n", 0), 0u)
        << written.substr(0, 80);
    EXPECT_NE(written.find("\r\n// 10:00:00 - " + told.toStdString() + "\r\n"), std::string::npos);
    // Nothing was written beside the languages in the read-only folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(exe), {}), 1) << "only Languages/";
}

TEST_F(InstalledDeskTest, UserDirsNameTheDocumentsFolder) {
    std::filesystem::create_directories(home + "/.config");
    // The user-dirs file names a documents folder under $HOME other than Documents.
    std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumentumok\"\n";
    StartDesk();
    clock->Advance(2000);
    EXPECT_TRUE(desk->FormCloseQuery());
    EXPECT_TRUE(std::filesystem::is_regular_file(home + "/Dokumentumok/Reactor desk/Pelx2093_anna.txt"));
}

TEST_F(InstalledDeskTest, AFolderThatCannotBeMadeOffersToSaveElsewhere) {
    // A home the user may not write to: the documents folder cannot be made.
    const std::string closed = t.Dir() + "closed";
    std::filesystem::create_directories(closed);
    // A read-only home, so no documents folder can be made there.
    ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
    SetHome(closed);
    StartDesk();
    clock->Advance(2000);

    // Given up: the desk stays open.
    EXPECT_FALSE(desk->FormCloseQuery());
    ASSERT_EQ(failedPaths.size(), 1u);
    EXPECT_EQ(failedPaths[0], closed + "/Documents/Reactor desk/Pelx2093_anna.txt");

    elsewhere = t.Dir() + "elsewhere.txt";
    // With elsewhere set, the next close writes there and the desk can close.
    EXPECT_TRUE(desk->FormCloseQuery());
    EXPECT_TRUE(std::filesystem::is_regular_file(elsewhere));
    ::chmod(closed.c_str(), 0755);
}

} // namespace
