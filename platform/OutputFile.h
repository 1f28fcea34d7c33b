#pragma once
// The one rule for every file the programs write: never over an input of the
// run, never over a read-only file, never over an existing file unless the
// user asked for it (--force, or a yes to the question), never over what is no
// file (a folder, a FIFO, a socket); the bytes go to a temporary file that is
// renamed into place, made with the usual modes. Qt-free.

#include "platform/Files.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A file the run reads, and what it is to the run ("the script").
struct TOutputInput {
    std::string Path;
    std::string What;
};

struct TOutputRule {
    std::vector<TOutputInput> Inputs;
    // An existing file may be replaced: --force was given or the user said yes.
    bool Replace = false;
};

enum class TOutputRefusal {
    None,
    IsInput,  // the path is (or links to) a file the run reads
    ReadOnly, // a file whose mode keeps it from this user (root included)
    Exists,   // a file is there and Replace was not given
    NotAFile, // a folder, FIFO or socket stands there
};

struct TOutputCheck {
    TOutputRefusal Refusal = TOutputRefusal::None;
    // As a message goes on after the path: "is the script of this run",
    // "is read-only", "exists", "is a folder, not a file".
    std::string Why;
    bool Ok() const { return Refusal == TOutputRefusal::None; }
};

// Whether path may be written under rule. A character device (/dev/null) is
// written through and so never refused for existing.
TOutputCheck CheckOutput(const std::string& path, const TOutputRule& rule);

// Whether a and b name one file: the same file through any path or link, or,
// where either is missing, the same path once made absolute and normal.
bool NamesSameFile(const std::string& a, const std::string& b);

// The written file's result; a refusal by the rule has Errno 0 and its words in Error.
struct TOutputResult {
    bool Ok = false;
    TOutputRefusal Refusal = TOutputRefusal::None;
    int Errno = 0;
    std::string Error;
};

// Checks the rule, then writes text through WriteTextFile.
TOutputResult WriteOutputFile(const std::string& path, std::string_view text, const TOutputRule& rule);
// Checks the rule, then writes through WriteFileWith (for writers that make
// their own bytes, such as a picture saved by name).
TOutputResult WriteOutputWith(const std::string& path, const TOutputRule& rule,
                              const std::function<bool(int fd, const std::string& temporary)>& write);
