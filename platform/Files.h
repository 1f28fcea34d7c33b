#pragma once
// File services of the desk: the executable's folder, existence tests, reading
// a text file into lines, writing a whole text file with every step checked.
// Qt-free.

#include <string>
#include <string_view>
#include <vector>

// The platform's path separator.
inline constexpr char PathSeparator = '/';

// The folder of the running executable, ending in the path separator.
std::string ExecutableDir();

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Whether writing path would replace a file: a regular file or a symbolic
// link is there (nothing, a folder, a device or a link to a device is not).
bool WouldReplaceFile(const std::string& path);
// Whether the file at path is read-only: this user may not write it, or it
// has no write permission for anyone (which even the superuser respects here).
bool FileReadOnly(const std::string& path);

// A whole file's bytes, or the system's reason when it could not be read.
struct TReadTextResult {
    bool Ok = false;
    std::string Text;
    std::string Error;
};
TReadTextResult ReadTextFile(const std::string& path);

// The lines of a text, without their line ends (LF or CR LF); a last line
// without a line end counts, an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// The result of reading a text file: the lines without their line ends (LF or
// CR LF), or the system's reason when the file could not be read.
struct TReadLinesResult {
    bool Ok = false;
    std::vector<std::string> Lines;
    std::string Error;
};
TReadLinesResult ReadLines(const std::string& path);

// The result of writing a file: Ok, or the system's error number and the
// reason to show for it.
struct TWriteTextResult {
    bool Ok = false;
    int Errno = 0;
    std::string Error; // IoErrorText(Errno); empty when Ok
};

// The reason shown for a system error number:
//   "File access denied"  EACCES, EPERM, EROFS, EISDIR, ETXTBSY
//   "Disk full"           ENOSPC, EDQUOT, EFBIG
//   "Invalid filename"    ENOENT, ENOTDIR, ENAMETOOLONG, EINVAL, EILSEQ, ELOOP
//   "I/O error N"         any other, N being the number.
std::string IoErrorText(int errnoValue);

// Writes text as the whole content of path, bytes as they stand, checking
// every step. The text goes to a new temporary file in the same folder,
// which is flushed to the disk and only then renamed over path, so a failed
// write leaves an earlier file at path as it was, and the temporary file is
// removed on every failure. A path that names a character device (such as
// /dev/null or /dev/full) is written directly instead: renaming over it would
// replace the device. A folder at path gives EISDIR. A symbolic link at path
// is replaced by the file; what it pointed to stays as it was.
TWriteTextResult WriteTextFile(const std::string& path, std::string_view text);

// For tests: the steps of WriteTextFile, and a failure that the next calls
// meet at one of them (errnoValue as the system's error), until set to None.
enum class TWriteStep { None, Create, Write, Sync, Close, Rename };
void SetWriteTextFault(TWriteStep step, int errnoValue);
