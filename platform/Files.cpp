/*
 * Reads and writes whole files for the desk with POSIX calls under std::filesystem. Reading opens
 * without blocking and uses fstat to check that the descriptor is a regular file. It then reads to
 * the end into a buffer capped at maxBytes + 1, so a file that grows past its bound is caught;
 * ReadLines passes the bytes through EditorText and SplitLines. Writing goes through
 * WriteFileWith: a uniquely named hidden temporary file beside the target is created exclusively,
 * filled, fsynced, closed and renamed over the path, and it is unlinked on any failure; character
 * devices skip this in WriteDevice. A process-wide fault step set by SetWriteTextFault makes one
 * chosen write step fail with a chosen errno.
 */
#include "platform/Files.h"

#include "platform/TextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// When /proc/self/exe cannot be read, the current folder is used instead; if that also fails, the
// result is just the separator.
std::string ExecutableDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string dir = ec ? std::filesystem::current_path(ec).string() : exe.parent_path().string();
    if (dir.empty() || dir.back() != PathSeparator) dir += PathSeparator;
    return dir;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// symlink_status looks at the link itself, not its target; a missing path ends in false whether it
// shows up as an error or as a not-found status.
bool WouldReplaceFile(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status own = std::filesystem::symlink_status(path, ec);
    if (ec) return false;
    if (std::filesystem::is_regular_file(own)) return true;
    if (!std::filesystem::is_symlink(own)) return false;
    // A link to a device is written through, as the device itself; any other
    // link (a dangling one too) would be replaced by the file.
    const std::filesystem::file_status target = std::filesystem::status(path, ec);
    return ec || !std::filesystem::is_character_file(target);
}

// stat follows symbolic links, so a link is judged by its target; any stat failure, nothing at
// path included, gives false.
bool FileReadOnly(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return ModeReadOnly(st.st_mode, st.st_uid, st.st_gid);
}

bool ModeReadOnly(unsigned mode, unsigned owner, unsigned group) {
    // The superuser may write anything, but a file that no one may write is
    // one its owner meant to keep: the mode is the file's own word, which
    // access() would overrule for root.
    const uid_t user = ::geteuid();
    // For root only a mode with none of the three write bits counts: 0444 is read-only, 0644 is
    // not.
    if (user == 0) return (mode & 0222) == 0;
    // The classes are tried in the order owner, group, others, and the first that matches decides:
    // for its owner, 0464 is read-only even though the group may write.
    if (owner == user) return (mode & S_IWUSR) == 0;
    bool inGroup = group == ::getegid();
    if (!inGroup) {
        // Membership is the effective group or any of up to 256 supplementary groups; if getgroups
        // returns -1 the loop does not run.
        gid_t groups[256];
        const int count = ::getgroups(256, groups);
        for (int i = 0; i < count && !inGroup; ++i) inGroup = groups[i] == group;
    }
    if (inGroup) return (mode & S_IWGRP) == 0;
    return (mode & S_IWOTH) == 0;
}

// Only exact multiples of MegaByte are given in MB: 4194304 gives "4 MB", 4194305 gives "4194305
// bytes", and 0 gives "0 MB".
std::string BoundText(std::uint64_t maxBytes) {
    if (maxBytes % MegaByte == 0) return std::to_string(maxBytes / MegaByte) + " MB";
    return std::to_string(maxBytes) + " bytes";
}

namespace {

// The empty string marks a regular file, so callers test the result for emptiness; the other texts
// are meant to follow "is" or to come before ", not a file".
const char* KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

} // namespace

// stat follows links, so a loop shows up only as ELOOP; every other failure, a permission error on
// a folder on the way included, is reported as missing.
std::string FileKindAt(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return KindOfMode(st.st_mode);
    if (errno == ELOOP) return "a symbolic link loop";
    return "missing";
}

// The parent folder is examined only when nothing is at path: "a/b.txt" with no folder "a" gets
// the longer message, while a bare name has an empty parent and gets plain "does not exist".
std::string WhyNoFile(const std::string& path) {
    const std::string kind = FileKindAt(path);
    if (kind.empty()) return {};
    if (kind != "missing") return "is " + kind + ", not a file";
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        return "does not exist (the folder " + folder.string() + " is missing)";
    return "does not exist";
}

TReadTextResult ReadTextFile(const std::string& path, std::uint64_t maxBytes) {
    TReadTextResult result;
    // Sets both the refusal kind and its text on the shared result and returns it, so every early
    // exit carries both.
    auto refuse = [&](TReadRefusal refusal, std::string error) {
        result.Refusal = refusal;
        result.Error = std::move(error);
        return result;
    };
    // Without O_NONBLOCK, opening a FIFO would wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        if (err == ELOOP) return refuse(TReadRefusal::NotAFile, "a symbolic link loop, not a file");
        if (err == ENOENT) return refuse(TReadRefusal::Missing, std::strerror(err));
        if (err == EISDIR) return refuse(TReadRefusal::NotAFile, "a folder, not a file");
        return refuse(TReadRefusal::System, std::strerror(err));
    }
    // Closes the descriptor on every return after a successful open, the refusals below included.
    struct TCloser {
        int Fd;
        ~TCloser() { ::close(Fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(TReadRefusal::System, std::strerror(errno));
    // fstat judges what was actually opened, after links were followed; a FIFO opened without
    // blocking is refused here, before any read.
    if (!S_ISREG(st.st_mode))
        return refuse(TReadRefusal::NotAFile, std::string(KindOfMode(st.st_mode)) + ", not a file");
    const auto tooLarge = [&] {
        return refuse(TReadRefusal::TooLarge,
                      "larger than the " + BoundText(maxBytes) + " such a file may hold");
    };
    // A file already over the bound is refused before any buffer is allocated.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return tooLarge();
    // A regular file never blocks; reading on to the end also catches a file
    // that grows past its bound while it is read.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The buffer starts at the stat size and, each time it fills, grows to double (at least 4096)
    // but never past maxBytes + 1. With maxBytes 10000 and size 0 it grows 4096, 8192, 10001;
    // filling all 10001 bytes proves the file too large.
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == text.size()) {
            if (text.size() > maxBytes) return tooLarge();
            text.resize(std::min<std::uint64_t>(maxBytes + 1, std::max<std::size_t>(2 * text.size(), 4096)));
        }
        const ssize_t n = ::read(fd, text.data() + have, text.size() - have);
        if (n < 0) {
            // An interrupted read is retried; any other error refuses with System.
            if (errno == EINTR) continue;
            return refuse(TReadRefusal::System, std::strerror(errno));
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > maxBytes) return tooLarge();
    // Trims to the bytes actually read, so a file that shrank during the read yields only what it
    // still held.
    text.resize(have);
    result.Text = std::move(text);
    result.Ok = true;
    return result;
}

// Each CR or LF ends a line, and a CR followed directly by LF counts as one ending: "a\r\nb\rc\n"
// gives a, b, c, and "a\n\nb" gives a, an empty line, b. A final line end adds no empty line
// because the loop stops once start reaches the end.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
    }
    return lines;
}

// The text is converted by EditorText and split only when the read succeeded; otherwise Lines
// stays empty and the read's error and refusal pass through unchanged.
TReadLinesResult ReadLines(const std::string& path, std::uint64_t maxBytes) {
    TReadTextResult file = ReadTextFile(path, maxBytes);
    TReadLinesResult result;
    result.Ok = file.Ok;
    result.Error = std::move(file.Error);
    result.Refusal = file.Refusal;
    if (file.Ok) result.Lines = SplitLines(EditorText(file.Text));
    return result;
}

// ---- Writing ----

namespace {

// Process-wide, and checked by Faulted at the create, write, sync, close and rename steps of every
// later write.
TWriteStep FaultStep = TWriteStep::None;
int FaultErrno = 0;

// True (errno set) when a test asked this step to fail.
bool Faulted(TWriteStep step) {
    if (FaultStep != step) return false;
    errno = FaultErrno;
    return true;
}

// The text comes from IoErrorText, so Errno and Error always agree.
TWriteTextResult Failed(int error) {
    TWriteTextResult r;
    r.Errno = error;
    r.Error = IoErrorText(error);
    return r;
}

// Writes all of text to fd, through partial writes and interruptions.
bool WriteAll(int fd, std::string_view text) {
    if (Faulted(TWriteStep::Write)) return false;
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write that takes no bytes would loop for ever, so it is reported as EIO.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SyncFile(int fd) {
    if (Faulted(TWriteStep::Sync)) return false;
    while (::fsync(fd) != 0)
        if (errno != EINTR) return false;
    return true;
}

// An injected Close fault still closes the descriptor; the errno that Faulted set is saved and put
// back after a successful close, so the caller sees the injected number.
bool CloseFile(int fd) {
    // Linux releases the descriptor even when close reports an error: never retry.
    const bool faulted = Faulted(TWriteStep::Close);
    const int error = errno;
    if (::close(fd) != 0) return false;
    errno = error;
    return !faulted;
}

// A character device is written in place: no temporary file, no rename.
TWriteTextResult WriteDevice(const std::string& path, std::string_view text) {
    // Opens the device without O_CREAT or O_TRUNC; after a failed write it closes without the
    // checked close, so the write's errno is what gets reported.
    if (Faulted(TWriteStep::Create)) return Failed(errno);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Failed(errno);
    if (!WriteAll(fd, text)) {
        const int error = errno;
        ::close(fd);
        return Failed(error);
    }
    if (!CloseFile(fd)) return Failed(errno);
    return {true, 0, {}};
}

// The temporary file's name: hidden, beside the target, unique to this
// process and attempt, and no longer than a file name may be.
std::string TemporaryName(const std::string& path, unsigned attempt) {
    // For "/data/run.txt" in process 4242 at attempt 0 the result is "/data/.run.txt.4242-0.tmp".
    // If the dot, the name and the suffix together exceed 255 bytes, the name is cut so that the
    // whole file name is exactly 255; a path without a separator puts the file in the current
    // folder.
    const std::size_t slash = path.rfind(PathSeparator);
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string suffix = "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
    constexpr std::size_t MaxName = 255;
    if (1 + name.size() + suffix.size() > MaxName) name.resize(MaxName - 1 - suffix.size());
    return folder + "." + name + suffix;
}

} // namespace

std::string IoErrorText(int errnoValue) {
    switch (errnoValue) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return "File access denied";
    case EISDIR:
        return "A folder stands at this path";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Disk full";
    case ENOENT:
        // Creating a file: the folder it goes into is missing.
        return "The folder does not exist";
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
    case ELOOP:
        return "Invalid filename";
    default:
        return "I/O error " + std::to_string(errnoValue);
    }
}

void SetWriteTextFault(TWriteStep step, int errnoValue) {
    FaultStep = step;
    FaultErrno = errnoValue;
}

TWriteTextResult WriteTextFile(const std::string& path, std::string_view text) {
    struct stat target {};
    // stat follows links, so a link to a character device is also written in place; a missing path
    // or any other kind takes the temporary-file route.
    if (::stat(path.c_str(), &target) == 0 && S_ISCHR(target.st_mode)) return WriteDevice(path, text);
    return WriteFileWith(path, [text](int fd, const std::string&) { return WriteAll(fd, text); });
}

TWriteTextResult WriteFileWith(const std::string& path,
                               const std::function<bool(int fd, const std::string& temporary)>& write) {
    struct stat target {};
    // replacing is true only when stat succeeds; through a symbolic link it describes the target,
    // and the new file takes the target's mode.
    const bool replacing = ::stat(path.c_str(), &target) == 0;
    // Checked here so a day's text is not written only for the rename to refuse it.
    if (replacing && S_ISDIR(target.st_mode)) return Failed(EISDIR);

    std::string temporary;
    int fd = -1;
    // Each attempt uses O_EXCL with a new number, so a leftover temporary file of that name is
    // skipped, never overwritten. Any error other than EEXIST, or EEXIST on the hundredth attempt,
    // fails at once.
    for (unsigned attempt = 0; fd < 0; ++attempt) {
        if (Faulted(TWriteStep::Create)) return Failed(errno);
        temporary = TemporaryName(path, attempt);
        // The usual modes under the user's umask (0644), as any new file gets.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 99)) return Failed(errno);
    }
    // A file that is replaced keeps its permissions: a private file stays private.
    if (replacing && S_ISREG(target.st_mode)) ::fchmod(fd, target.st_mode & 07777);

    const auto abandon = [&temporary](int error) {
        ::unlink(temporary.c_str());
        return Failed(error);
    };
    // Cleared so that a writer that returns false without setting errno still gives a real error
    // number, EIO instead of zero.
    errno = 0;
    if (!write(fd, temporary) || !SyncFile(fd)) {
        const int error = errno != 0 ? errno : EIO;
        ::close(fd);
        return abandon(error);
    }
    // After a failed close or rename the temporary file is removed; the file at path stays whole,
    // since rename replaces it entirely or not at all.
    if (!CloseFile(fd)) return abandon(errno);
    if (Faulted(TWriteStep::Rename) || ::rename(temporary.c_str(), path.c_str()) != 0) return abandon(errno);
    return {true, 0, {}};
}

// "run.txt" with "_lab.csv" gives "run_lab.csv"; the comparison is case-sensitive, so "run.TXT"
// gives "run.TXT_lab.csv".
std::string BesideResultsFile(const std::string& resultsPath, std::string_view suffix) {
    constexpr std::string_view Txt = ".txt";
    std::string base = resultsPath;
    if (base.size() >= Txt.size() && base.compare(base.size() - Txt.size(), Txt.size(), Txt) == 0)
        base.resize(base.size() - Txt.size());
    return base + std::string(suffix);
}
