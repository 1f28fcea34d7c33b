#pragma once
// Where the program reads and writes each kind of file. Qt-free.
//
// A build tree runs as it is: the executable, Languages/ (with the help
// files) and ReakData.ini lie in one folder, and results are written there.
// An installed program is one whose data lie in ../share/reactor-desk/
// relative to its executable (no Languages/ beside it), as a package puts
// them, or whose executable's folder it may not write to. It reads its languages from the data
// folder, the reactor data file from beside the executable when one lies
// there and otherwise from the user's configuration folder, and writes
// results into the user's documents folder, never beside the executable.

#include <functional>
#include <optional>
#include <string>

// The value of an environment variable, or nothing when it is unset.
using TEnvLookup = std::function<std::optional<std::string>(const std::string& name)>;
// The process's own environment.
std::optional<std::string> SystemEnvironment(const std::string& name);

struct TLocations {
    bool Installed = false;
    std::string ExeDir;         // the executable's folder, ending in the separator
    std::string DataDir;        // the folder that holds Languages/, ending in the separator
    std::string LanguageFolder; // DataDir + "Languages" (the help files lie in it too)
    std::string ReakDataFile;   // the reactor data file to read (it need not exist)
    std::string ResultsFolder;  // where the desk writes its results file, ending in the separator
};

// The name of the program's folders below the data, configuration and
// documents folders.
inline constexpr const char* DataFolderName = "reactor-desk";
inline constexpr const char* ConfigFolderName = "reactor-desk";
inline constexpr const char* DocumentsFolderName = "Reactor desk";

// Every location for an executable in exeDir (with or without the trailing
// separator). Looks at the file system and reads the user's folder names.
TLocations FindLocations(const std::string& exeDir, const TEnvLookup& env = SystemEnvironment);

// The user's home: HOME, or the password database's entry when HOME is
// unset or not absolute; empty when neither gives one.
std::string HomeFolder(const TEnvLookup& env = SystemEnvironment);
// The user's configuration folder: XDG_CONFIG_HOME when it is an absolute
// path, otherwise HOME/.config. Ends in the separator; empty without a home.
std::string ConfigHome(const TEnvLookup& env = SystemEnvironment);
// The folder the desktop names for documents: XDG_DOCUMENTS_DIR from the
// environment, otherwise from user-dirs.dirs in the configuration folder
// ("$HOME/…" or an absolute path), otherwise HOME/Documents. Ends in the
// separator; empty without a home.
std::string DocumentsFolder(const TEnvLookup& env = SystemEnvironment);

// Whether the process may create files in folder.
bool FolderWritable(const std::string& folder);

// Where desk-run writes the results of a script that lies in scriptFolder:
// beside the script, unless the folder is not writable or lies in an
// installed program's data folder (the shipped exercises), then into the
// documents folder. Ends in the separator (empty for the current folder).
std::string ScriptResultsFolder(const std::string& scriptFolder, const TLocations& where,
                                const TEnvLookup& env = SystemEnvironment);

// Makes folder and the folders on its way; an empty text when it exists or
// was made, otherwise the system's reason.
std::string MakeFolders(const std::string& folder);
