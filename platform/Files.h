#pragma once
// File services of the desk: the executable's folder, existence tests, reading
// a text file into lines, writing a whole text file with every step checked.
// Qt-free.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The platform's path separator.
inline constexpr char PathSeparator = '/';

// The folder of the running executable, ending in the path separator.
std::string ExecutableDir();

// A file that goes with a results file NAME.txt: NAME and suffix
// ("_lab.csv"); a results file not ending in .txt keeps its whole name.
std::string BesideResultsFile(const std::string& resultsPath, std::string_view suffix);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Whether writing path would replace a file: a regular file or a symbolic
// link is there (nothing, a folder, a device or a link to a device is not).
bool WouldReplaceFile(const std::string& path);
// Whether the file at path is read-only by its mode: the write bit of the
// class this user falls in (owner, group or others) is off, or, for the
// superuser, no write bit is set at all (a file no one may write is kept from
// root too). Nothing at path: false.
bool FileReadOnly(const std::string& path);
// The same for a file's mode bits, owner and group.
bool ModeReadOnly(unsigned mode, unsigned owner, unsigned group);

// The largest file of each kind that the desk and its tools read. A results
// file of a seven-day run at one record a second stays below its bound.
inline constexpr std::uint64_t MegaByte = 1024 * 1024;
inline constexpr std::uint64_t LanguageFileBound = 4 * MegaByte;
inline constexpr std::uint64_t DataFileBound = 4 * MegaByte;
inline constexpr std::uint64_t HelpFileBound = 4 * MegaByte;
inline constexpr std::uint64_t ScriptFileBound = 64 * MegaByte;
inline constexpr std::uint64_t ResultsFileBound = 256 * MegaByte;

// Why a file was not read.
enum class TReadRefusal {
    None,
    Missing,  // nothing at the path (or a folder on the way is missing)
    NotAFile, // a folder, FIFO, device, socket or symbolic-link loop
    TooLarge, // a regular file over the bound
    System,   // any other system error
};

// A whole file's bytes, or the reason when it could not be read.
struct TReadTextResult {
    bool Ok = false;
    std::string Text;
    std::string Error;
    TReadRefusal Refusal = TReadRefusal::None;
};

// Reads a whole file of at most maxBytes bytes. Only a regular file (after
// following symbolic links) is read: anything else is refused at once, before
// a single byte is read, naming what it is ("a folder", "a FIFO (named pipe)",
// "a device", "a socket", "a symbolic link loop"); a file over the bound is
// refused with the bound. A FIFO never blocks the call.
TReadTextResult ReadTextFile(const std::string& path, std::uint64_t maxBytes);

// What stands at path as a reader names it: "" for a regular file, "a
// folder", "a FIFO (named pipe)", "a device", "a socket", "a symbolic link
// loop", or "missing" when nothing does.
std::string FileKindAt(const std::string& path);

// Why path is no file to read, as a message goes on after the path: "" for a
// regular file, "does not exist", "does not exist (the folder F is missing)",
// or "is a folder, not a file" and the like for what stands there instead.
std::string WhyNoFile(const std::string& path);

// A bound as a reader names it: "4 MB".
std::string BoundText(std::uint64_t maxBytes);

// The lines of a text, without their line ends (LF, CR LF or a lone CR); a
// last line without a line end counts, an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// The result of reading a text file: the lines without their line ends, or the
// reason when the file could not be read. The file is taken as an editor
// writes it: UTF-16 with a byte order mark becomes UTF-8, a UTF-8 byte order
// mark is dropped, and LF, CR LF and lone CR all end a line.
struct TReadLinesResult {
    bool Ok = false;
    std::vector<std::string> Lines;
    std::string Error;
    TReadRefusal Refusal = TReadRefusal::None;
};
TReadLinesResult ReadLines(const std::string& path, std::uint64_t maxBytes);

// The result of writing a file: Ok, or the system's error number and the
// reason to show for it.
struct TWriteTextResult {
    bool Ok = false;
    int Errno = 0;
    std::string Error; // IoErrorText(Errno); empty when Ok
};

// The reason shown for a system error number:
//   "File access denied"  EACCES, EPERM, EROFS, ETXTBSY
//   "A folder stands at this path"  EISDIR
//   "Disk full"           ENOSPC, EDQUOT, EFBIG
//   "The folder does not exist"     ENOENT
//   "Invalid filename"    ENOTDIR, ENAMETOOLONG, EINVAL, EILSEQ, ELOOP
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

// The same steps for bytes that another writer makes: write is handed the
// open temporary file (its descriptor, and its path for a writer that opens
// files by name) and returns false, errno set, when it failed; the file is then
// flushed to the disk and renamed over path. No device is written in place.
TWriteTextResult WriteFileWith(const std::string& path,
                               const std::function<bool(int fd, const std::string& temporary)>& write);

// For tests: the steps of WriteTextFile, and a failure that the next calls
// meet at one of them (errnoValue as the system's error), until set to None.
enum class TWriteStep { None, Create, Write, Sync, Close, Rename };
void SetWriteTextFault(TWriteStep step, int errnoValue);
