/*
 * Applies the output rule before every write. CheckOutput decides whether the path may be written,
 * and uses NamesSameFile to match it against the run's inputs. WriteOutputFile and WriteOutputWith
 * run that check, hand writable paths to the writers in Files, and turn either a refusal or the
 * write's outcome into one TOutputResult.
 */
#include "platform/OutputFile.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

bool NamesSameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // equivalent fails when either path is missing; that case falls through to comparing
    // normalized paths.
    if (std::filesystem::equivalent(a, b, ec) && !ec) return true;
    // Compares absolute, resolved paths, so "./out.txt" and "out.txt" match even before the file
    // exists.
    const std::filesystem::path pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
    if (ec) return false;
    const std::filesystem::path pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
    return !ec && pa == pb;
}

TOutputCheck CheckOutput(const std::string& path, const TOutputRule& rule) {
    TOutputCheck check;
    const auto refuse = [&check](TOutputRefusal refusal, std::string why) {
        check.Refusal = refusal;
        check.Why = std::move(why);
        return check;
    };
    // The input check comes first, so even Replace cannot write over an input. Inputs with empty
    // paths are skipped.
    for (const TOutputInput& input : rule.Inputs)
        if (!input.Path.empty() && NamesSameFile(path, input.Path))
            return refuse(TOutputRefusal::IsInput, "is " + input.What + " of this run");
    struct stat st {};
    // stat follows links; its failure means nothing is there, or a link that points nowhere.
    if (::stat(path.c_str(), &st) != 0) {
        // A dangling link would be replaced by the file: as good as a file there.
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !rule.Replace)
            return refuse(TOutputRefusal::Exists, "exists (a symbolic link)");
        return check;
    }
    // A character device passes before the read-only and exists checks.
    if (S_ISCHR(st.st_mode)) return check;
    if (!S_ISREG(st.st_mode))
        return refuse(TOutputRefusal::NotAFile, "is " + FileKindAt(path) + ", not a file");
    if (ModeReadOnly(st.st_mode, st.st_uid, st.st_gid))
        return refuse(TOutputRefusal::ReadOnly, "is read-only");
    if (!rule.Replace) return refuse(TOutputRefusal::Exists, "exists");
    return check;
}

namespace {

// Refusal stays None: the rule allowed the write.
TOutputResult FromWrite(const TWriteTextResult& written) {
    TOutputResult r;
    r.Ok = written.Ok;
    r.Errno = written.Errno;
    r.Error = written.Error;
    return r;
}

// Ok stays false and Errno 0; the refusal's words become the error.
TOutputResult FromCheck(const TOutputCheck& check) {
    TOutputResult r;
    r.Refusal = check.Refusal;
    r.Error = check.Why;
    return r;
}

} // namespace

TOutputResult WriteOutputFile(const std::string& path, std::string_view text, const TOutputRule& rule) {
    const TOutputCheck check = CheckOutput(path, rule);
    if (!check.Ok()) return FromCheck(check);
    return FromWrite(WriteTextFile(path, text));
}

TOutputResult WriteOutputWith(const std::string& path, const TOutputRule& rule,
                              const std::function<bool(int fd, const std::string& temporary)>& write) {
    const TOutputCheck check = CheckOutput(path, rule);
    if (!check.Ok()) return FromCheck(check);
    return FromWrite(WriteFileWith(path, write));
}
