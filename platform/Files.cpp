#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool FileReadOnly(const std::string& path) {
    std::error_code ec;
    using std::filesystem::perms;
    const perms mode = std::filesystem::status(path, ec).permissions();
    if (ec) return false;
    const bool anyWrite =
        (mode & (perms::owner_write | perms::group_write | perms::others_write)) != perms::none;
    return !anyWrite || ::access(path.c_str(), W_OK) != 0;
}

TReadTextResult ReadTextFile(const std::string& path) {
    TReadTextResult result;
    if (DirectoryExists(path)) {
        result.Error = std::strerror(EISDIR);
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.Error = std::strerror(errno);
        return result;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        result.Error = "read error";
        return result;
    }
    result.Text = buffer.str();
    result.Ok = true;
    return result;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

TReadLinesResult ReadLines(const std::string& path) {
    TReadTextResult file = ReadTextFile(path);
    TReadLinesResult result;
    result.Ok = file.Ok;
    result.Error = std::move(file.Error);
    if (file.Ok) result.Lines = SplitLines(file.Text);
    return result;
}

// ---- Writing ----

namespace {

TWriteStep FaultStep = TWriteStep::None;
int FaultErrno = 0;

// True (errno set) when a test asked this step to fail.
bool Faulted(TWriteStep step) {
    if (FaultStep != step) return false;
    errno = FaultErrno;
    return true;
}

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
    case EISDIR:
    case ETXTBSY:
        return "File access denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Disk full";
    case ENOENT:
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
    if (::stat(path.c_str(), &target) == 0) {
        if (S_ISCHR(target.st_mode)) return WriteDevice(path, text);
        // Checked here so a day's text is not written only for the rename to refuse it.
        if (S_ISDIR(target.st_mode)) return Failed(EISDIR);
    }

    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0; ++attempt) {
        if (Faulted(TWriteStep::Create)) return Failed(errno);
        temporary = TemporaryName(path, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 99)) return Failed(errno);
    }

    const auto abandon = [&temporary](int error) {
        ::unlink(temporary.c_str());
        return Failed(error);
    };
    if (!WriteAll(fd, text) || !SyncFile(fd)) {
        const int error = errno;
        ::close(fd);
        return abandon(error);
    }
    if (!CloseFile(fd)) return abandon(errno);
    if (Faulted(TWriteStep::Rename) || ::rename(temporary.c_str(), path.c_str()) != 0) return abandon(errno);
    return {true, 0, {}};
}
