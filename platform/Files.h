#pragma once
// File services of the desk: the executable's folder, existence tests, reading
// a text file into lines. Qt-free.

#include <string>
#include <string_view>
#include <vector>

// The platform's path separator.
inline constexpr char PathSeparator = '/';

// The folder of the running executable, ending in the path separator.
std::string ExecutableDir();

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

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
