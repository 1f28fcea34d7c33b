/*
 * Tests how the program finds its folders: the Documents folder from the environment, the
 * user-dirs file or HOME; the configuration home; FindLocations' choice between a build tree and
 * an installed layout; where script results go; and MakeFolders. No test reads the process
 * environment. Each call gets a TEnvLookup built by Env from a map, so the results depend only on
 * the test's own values and files.
 */
#include "platform/Locations.h"

#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace {

// An environment of the test's own: only the variables given are set.
TEnvLookup Env(std::map<std::string, std::string> vars) {
    // The lambda owns the moved map, so the lookup stays valid after Env returns. An unset name
    // gives nullopt rather than an empty string.
    return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
        const auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

// The order tested: an absolute XDG_DOCUMENTS_DIR in the environment, then the last usable line of
// HOME/.config/user-dirs.dirs, then HOME/Documents. Each result ends with a slash.
TEST(DocumentsFolder, FollowsTheEnvironmentThenUserDirsThenHome) {
    TTestFolder t;
    const std::string home = t.Path.string();
    struct Case {
        const char* What;
        std::map<std::string, std::string> Env;
        const char* UserDirs; // in HOME/.config/user-dirs.dirs; null: no file
        std::string Expected;
    };
    // Lines the reader must skip: commented, relative, unclosed, and "$HOMEWORK/x", where $HOME is
    // only the start of a longer name. \" and \$ are unescaped, and leading blanks before the name
    // are allowed.
    const Case cases[] = {
        {"no file", {{"HOME", home}}, nullptr, home + "/Documents/"},
        {"the desktop's name below home",
         {{"HOME", home}},
         "# written by "
         "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Asztal\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumentumok\"\n",
         home + "/Dokumentumok/"},
        {"an absolute folder", {{"HOME", home}}, "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n", "/srv/papers/"},
        {"shell escapes and blanks",
         {{"HOME", home}},
         "  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\" \\$x\"\n",
         home + "/My \"Docs\" $x/"},
        {"the last line counts",
         {{"HOME", home}},
         "XDG_DOCUMENTS_DIR=\"$HOME/One\"\nXDG_DOCUMENTS_DIR=\"$HOME/Two\"\n",
         home + "/Two/"},
        {"home itself", {{"HOME", home}}, "XDG_DOCUMENTS_DIR=\"$HOME\"\n", home + "/"},
        {"forms the file may not hold are passed over",
         {{"HOME", home}},
         "#XDG_DOCUMENTS_DIR=\"$HOME/Commented\"\nXDG_DOCUMENTS_DIR=\"relative/x\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\nXDG_DOCUMENTS_DIR=\"$HOME/unclosed\n",
         home + "/Documents/"},
        {"the environment first",
         {{"HOME", home}, {"XDG_DOCUMENTS_DIR", "/mnt/docs"}},
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumentumok\"\n",
         "/mnt/docs/"},
        {"a relative environment value is passed over",
         {{"HOME", home}, {"XDG_DOCUMENTS_DIR", "docs"}},
         nullptr,
         home + "/Documents/"},
    };
    for (const Case& c : cases) {
        // Removing .config first means a case with no UserDirs cannot see the file the previous
        // case wrote.
        std::filesystem::remove_all(t.Path / ".config");
        if (c.UserDirs != nullptr) t.Write(".config/user-dirs.dirs", c.UserDirs);
        EXPECT_EQ(DocumentsFolder(Env(c.Env)), c.Expected) << c.What;
    }
}

// An absolute XDG_CONFIG_HOME replaces HOME/.config, both for ConfigHome and as the folder holding
// user-dirs.dirs.
TEST(DocumentsFolder, UserDirsLieInTheConfigurationFolder) {
    TTestFolder t;
    const std::string home = (t.Path / "home").string();
    const std::string config = (t.Path / "cfg").string();
    t.Write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    const TEnvLookup env = Env({{"HOME", home}, {"XDG_CONFIG_HOME", config}});
    EXPECT_EQ(ConfigHome(env), config + "/");
    EXPECT_EQ(DocumentsFolder(env), home + "/Papers/");
    // A relative XDG_CONFIG_HOME does not count.
    EXPECT_EQ(ConfigHome(Env({{"HOME", home}, {"XDG_CONFIG_HOME", "cfg"}})), home + "/.config/");
}

// A build tree, an installed tree (bin/ and share/reactor-desk/ side by side)
// and a folder with neither.
class LocationsTest : public ::testing::Test {
protected:
    // Three layouts: build/bin with Languages beside it; usr/bin left empty, with Languages under
    // usr/share; and bare with neither.
    void SetUp() override {
        home = (t.Path / "home").string();
        env = Env({{"HOME", home}});
        t.Write("build/bin/Languages/English.ini", "[General]\n");
        t.Write("usr/share/reactor-desk/Languages/English.ini", "[General]\n");
        std::filesystem::create_directories(t.Path / "usr/bin");
        std::filesystem::create_directories(t.Path / "bare");
    }
    // Dir adds the trailing slash that the folders FindLocations returns carry.
    std::string Dir(const std::string& relative) const { return (t.Path / relative).string() + "/"; }

    TTestFolder t;
    std::string home;
    TEnvLookup env;
};

// In a build tree the data, the reactor data file and the results all lie beside the executable,
// and the ReakData.ini written under home is ignored.
TEST_F(LocationsTest, ABuildTreeReadsAndWritesBesideTheExecutable) {
    // The user's configuration file is not read by a build tree.
    t.Write("home/.config/reactor-desk/ReakData.ini", "pnet=1e-4\n");
    const TLocations where = FindLocations(Dir("build/bin"), env);
    EXPECT_FALSE(where.Installed);
    EXPECT_EQ(where.ExeDir, Dir("build/bin"));
    EXPECT_EQ(where.DataDir, Dir("build/bin"));
    EXPECT_EQ(where.LanguageFolder, Dir("build/bin") + "Languages");
    EXPECT_EQ(where.ReakDataFile, Dir("build/bin") + "ReakData.ini");
    EXPECT_EQ(where.ResultsFolder, Dir("build/bin"));
    // Without the trailing separator the same.
    EXPECT_EQ(FindLocations((t.Path / "build/bin").string(), env).ResultsFolder, Dir("build/bin"));
}

// The installed layout is recognised by its share folder beside bin. Data is read from there,
// while ReakDataFile and results go under HOME.
TEST_F(LocationsTest, AnInstalledTreeReadsItsDataFolderAndWritesIntoDocuments) {
    const TLocations where = FindLocations(Dir("usr/bin"), env);
    EXPECT_TRUE(where.Installed);
    EXPECT_EQ(where.DataDir, Dir("usr/share/reactor-desk"));
    EXPECT_EQ(where.LanguageFolder, Dir("usr/share/reactor-desk") + "Languages");
    EXPECT_EQ(where.ReakDataFile, home + "/.config/reactor-desk/ReakData.ini");
    EXPECT_EQ(where.ResultsFolder, home + "/Documents/Reactor desk/");

    // A reactor data file beside the executable wins.
    t.Write("usr/bin/ReakData.ini", "pnet=1e-4\n");
    // A ReakData.ini beside the executable takes the place of the one in the configuration home.
    EXPECT_EQ(FindLocations(Dir("usr/bin"), env).ReakDataFile, Dir("usr/bin") + "ReakData.ini");
}

TEST_F(LocationsTest, WithoutLanguagesAnywhereTheFolderIsABuildTreesStill) {
    // The language dialog then reports the folder beside the executable as
    // missing; the results would go where they always went.
    const TLocations where = FindLocations(Dir("bare"), env);
    EXPECT_FALSE(where.Installed);
    EXPECT_EQ(where.LanguageFolder, Dir("bare") + "Languages");
    EXPECT_EQ(where.ResultsFolder, Dir("bare"));
}

// chmod 0555 makes build/bin read-only even though its Languages folder is there.
TEST_F(LocationsTest, AReadOnlyExecutableFolderCountsAsInstalled) {
    const std::string exe = Dir("build/bin");
    ASSERT_EQ(::chmod(exe.c_str(), 0555), 0);
    // FolderWritable is asked while the folder is read-only, before the permissions are restored.
    const bool readOnly = !FolderWritable(exe);
    const TLocations where = FindLocations(exe, env);
    ::chmod(exe.c_str(), 0755);
    // The superuser may write anywhere; the packaging tests run this case as
    // an ordinary user.
    if (!readOnly) GTEST_SKIP() << "the folder stays writable for this user";
    // The write bit is restored before any skip, since without it the folder's entries could not
    // be removed when the test folder is cleaned up.
    EXPECT_TRUE(where.Installed);
    EXPECT_EQ(where.LanguageFolder, exe + "Languages");
    EXPECT_EQ(where.ResultsFolder, home + "/Documents/Reactor desk/");
}

// A script's results go into the script's own folder unless that folder lies inside an installed
// DataDir, in which case they go to Documents.
TEST_F(LocationsTest, ScriptResultsGoBesideTheScriptButNeverIntoInstalledData) {
    const TLocations installed = FindLocations(Dir("usr/bin"), env);
    const TLocations build = FindLocations(Dir("build/bin"), env);
    const std::string documents = home + "/Documents/Reactor desk/";
    t.Write("usr/share/reactor-desk/exercises/a.desk", "0 end\n");
    t.Write("work/a.desk", "0 end\n");
    EXPECT_EQ(ScriptResultsFolder((t.Path / "work").string(), installed, env), Dir("work"));
    EXPECT_EQ(ScriptResultsFolder((t.Path / "usr/share/reactor-desk/exercises").string(), installed, env),
              documents);
    // Reached through "..": the same folder.
    EXPECT_EQ(
        ScriptResultsFolder((t.Path / "usr/bin/../share/reactor-desk/exercises").string(), installed, env),
        documents);
    // A folder whose name only begins like the data folder's is no part of it.
    t.Write("usr/share/reactor-desk-notes/a.desk", "0 end\n");
    // The check is by whole path components, so "reactor-desk-notes" is not inside "reactor-desk".
    EXPECT_EQ(ScriptResultsFolder((t.Path / "usr/share/reactor-desk-notes").string(), installed, env),
              Dir("usr/share/reactor-desk-notes"));
    // A build tree's data folder is its own bin/: scripts elsewhere as always.
    EXPECT_EQ(ScriptResultsFolder((t.Path / "work").string(), build, env), Dir("work"));
    // An empty script folder gives an empty result.
    EXPECT_EQ(ScriptResultsFolder("", build, env), "");
}

// MakeFolders returns an empty string on success, creates every missing level, and succeeds again
// when the folder exists. It returns a non-empty reason when a file stands in the way.
TEST(MakeFolders, MakesTheWholeWayAndNamesTheReason) {
    TTestFolder t;
    const std::string deep = (t.Path / "a/b/Reactor desk").string() + "/";
    EXPECT_EQ(MakeFolders(deep), "");
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_EQ(MakeFolders(deep), ""); // already there
    t.Write("file", "x");
    EXPECT_NE(MakeFolders((t.Path / "file/sub").string()), "");
}

} // namespace
