/*
 * Works out where the program reads and writes each kind of file, from an environment lookup and
 * the file system. HomeFolder feeds ConfigHome, and both feed DocumentsFolder; each takes the same
 * TEnvLookup, so one lookup governs the whole chain. FindLocations first picks the data folder,
 * beside the executable or under ../share. From that choice and the executable folder's
 * writability it derives Installed, and only then picks the reactor data file and the results
 * folder, which both depend on Installed. ScriptResultsFolder reuses the resulting TLocations for
 * each script.
 */
#include "platform/Locations.h"

#include "platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace {

// Appends the separator only when it is missing, so "/a" and "/a/" both give "/a/". An empty
// folder stays empty, which callers read as "no folder" rather than as the root.
std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != PathSeparator) folder += PathSeparator;
    return folder;
}

// An unset, empty or relative value counts as absent, so a HOME of "" or "~" falls through to the
// next source.
bool Absolute(const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == PathSeparator;
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs text: a shell line
// XDG_DOCUMENTS_DIR="$HOME/yyy" or ="/yyy", yyy shell-escaped; the last
// such line counts, as when the shell reads the file. Empty when none.
std::string DocumentsFromUserDirs(const std::string& text, const std::string& home) {
    static constexpr std::string_view Key = "XDG_DOCUMENTS_DIR=";
    std::string found;
    for (std::string line : SplitLines(text)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, Key.size(), Key) != 0) continue;
        std::string_view rest = std::string_view(line).substr(start + Key.size());
        std::string value;
        // Quoted form: a backslash takes the next character as it is, so "$HOME/x\"y" gives
        // $HOME/x"y.
        if (!rest.empty() && rest.front() == '"') {
            bool closed = false;
            for (std::size_t i = 1; i < rest.size() && !closed; ++i) {
                if (rest[i] == '\\' && i + 1 < rest.size())
                    value += rest[++i];
                else if (rest[i] == '"')
                    closed = true;
                else
                    value += rest[i];
            }
            // An unterminated quote discards the line and keeps any earlier match.
            if (!closed) continue;
        } else {
            // An unquoted value ends at the first blank.
            value = std::string(rest.substr(0, rest.find_first_of(" \t")));
        }
        static constexpr std::string_view HomeVar = "$HOME";
        // $HOME is replaced only when the separator or the end follows it. With home "/home/u",
        // "$HOME/Docs" gives "/home/u/Docs", while "$HOMEX/y" is neither expanded nor absolute and
        // is skipped.
        if (value.compare(0, HomeVar.size(), HomeVar) == 0 &&
            (value.size() == HomeVar.size() || value[HomeVar.size()] == PathSeparator)) {
            // Without a home, a $HOME line is ignored and the earlier match stands.
            if (!home.empty()) found = home + value.substr(HomeVar.size());
        } else if (!value.empty() && value.front() == PathSeparator) {
            found = value;
        }
    }
    return found;
}

// Whether path lies in folder (or is it), both taken as the file system has
// them (symbolic links and "..", resolved where they exist).
bool LiesIn(const std::string& path, const std::string& folder) {
    std::error_code ec;
    // An empty path means the current folder, as in FolderWritable.
    const std::filesystem::path p = std::filesystem::weakly_canonical(path.empty() ? "." : path, ec);
    // A path that cannot be resolved counts as outside, so a script there is not taken as shipped.
    if (ec) return false;
    const std::filesystem::path f = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    auto pi = p.begin();
    // Compares component by component rather than as text, so "/a/bc" is not in "/a/b". Extra
    // components in path are allowed, because they lie below folder.
    for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
        if (fi->empty()) continue; // the trailing separator's empty part
        if (pi == p.end() || *pi != *fi) return false;
    }
    return true;
}

// The documents folder with the program's own folder in it; without a home,
// the system's temporary folder, so that results still land somewhere the
// message list can name.
std::string ResultsInDocuments(const TEnvLookup& env) {
    std::string documents = DocumentsFolder(env);
    if (documents.empty()) {
        std::error_code ec;
        // Only the path is built here; no folder is created. "/tmp/" is used when the system
        // cannot name its temporary folder.
        documents = WithSeparator(std::filesystem::temp_directory_path(ec).string());
        if (ec) documents = "/tmp/";
    }
    return documents + DocumentsFolderName + PathSeparator;
}

} // namespace

std::optional<std::string> SystemEnvironment(const std::string& name) {
    // The pointer from getenv is copied at once, because later changes to the environment may
    // invalidate it.
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::string HomeFolder(const TEnvLookup& env) {
    const std::optional<std::string> home = env("HOME");
    if (Absolute(home)) return *home;
    // Falls back to the password entry of the real user id, and only to an absolute home there.
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == PathSeparator)
        return entry->pw_dir;
    return {};
}

std::string ConfigHome(const TEnvLookup& env) {
    const std::optional<std::string> config = env("XDG_CONFIG_HOME");
    // An XDG_CONFIG_HOME that is set but relative is ignored, as if unset.
    if (Absolute(config)) return WithSeparator(*config);
    const std::string home = HomeFolder(env);
    return home.empty() ? std::string() : WithSeparator(home) + ".config" + PathSeparator;
}

std::string DocumentsFolder(const TEnvLookup& env) {
    const std::optional<std::string> documents = env("XDG_DOCUMENTS_DIR");
    if (Absolute(documents)) return WithSeparator(*documents);
    const std::string home = HomeFolder(env);
    const std::string config = ConfigHome(env);
    if (!config.empty()) {
        // Any failure to read user-dirs.dirs, including its absence, falls back silently to
        // HOME/Documents.
        const TReadTextResult dirs = ReadTextFile(config + "user-dirs.dirs", DataFileBound);
        if (dirs.Ok) {
            const std::string named = DocumentsFromUserDirs(dirs.Text, home);
            if (!named.empty()) return WithSeparator(named);
        }
    }
    return home.empty() ? std::string() : WithSeparator(home) + "Documents" + PathSeparator;
}

bool FolderWritable(const std::string& folder) {
    // Creating entries in a folder needs both write and search rights. access() checks them for
    // the real user id.
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

TLocations FindLocations(const std::string& exeDir, const TEnvLookup& env) {
    TLocations where;
    where.ExeDir = WithSeparator(exeDir.empty() ? std::string(".") : exeDir);
    where.DataDir = where.ExeDir;
    // Languages beside the executable marks a build tree, and the data folder stays there.
    if (!DirectoryExists(where.ExeDir + "Languages")) {
        // For exeDir "/usr/bin/" this gives "/usr/share/reactor-desk/", with lexically_normal
        // folding the "..".
        const std::string shared = std::filesystem::path(where.ExeDir + "../share/" + DataFolderName + "/")
                                       .lexically_normal()
                                       .string();
        if (DirectoryExists(shared + "Languages")) where.DataDir = WithSeparator(shared);
    }
    // With no data anywhere the folder stays a build tree's: the desk cannot
    // start there, and what it would write stays where it always went.
    where.Installed = where.DataDir != where.ExeDir || !FolderWritable(where.ExeDir);
    where.LanguageFolder = where.DataDir + "Languages";

    where.ReakDataFile = where.ExeDir + "ReakData.ini";
    // A data file beside the executable wins even when installed. Without a configuration folder,
    // the path stays beside the executable.
    if (where.Installed && !FileExists(where.ReakDataFile)) {
        const std::string config = ConfigHome(env);
        if (!config.empty()) where.ReakDataFile = config + ConfigFolderName + PathSeparator + "ReakData.ini";
    }

    where.ResultsFolder = where.Installed ? ResultsInDocuments(env) : where.ExeDir;
    return where;
}

std::string ScriptResultsFolder(const std::string& scriptFolder, const TLocations& where,
                                const TEnvLookup& env) {
    // Only in an installed program does a script under the data folder count as shipped; in a
    // build tree its folder is written like any other.
    const bool shipped = where.Installed && LiesIn(scriptFolder, where.DataDir);
    if (!shipped && FolderWritable(scriptFolder)) return WithSeparator(scriptFolder);
    return ResultsInDocuments(env);
}

std::string MakeFolders(const std::string& folder) {
    std::error_code ec;
    // An error while the folder nonetheless stands as a directory is not a failure. An empty text
    // means success.
    std::filesystem::create_directories(folder, ec);
    if (ec && !DirectoryExists(folder)) return ec.message();
    return {};
}
