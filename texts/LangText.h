#pragma once
// The text catalogue: every caption, message and results-file heading of the
// desk is looked up by number in the language file that the operator chose at
// start-up. Qt-free; texts are UTF-8.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TProfile;

// The executable's folder followed by "Languages", no trailing separator. Set
// each time the language dialog opens; the help window reads it too.
extern std::string LangFolder;

// Full path of the chosen language file; empty until a language is confirmed,
// and while it is empty every lookup yields "None".
extern std::string LangFileName;

// Reader bound to LangFileName: absent until the first lookup after a language
// was confirmed, discarded when the language dialog's OK is pressed.
extern std::unique_ptr<TProfile> LangIni;

// LangTextZ copies at most this many characters. A UTF-8 character takes up to
// four bytes, so the buffer holds four bytes per character and the zero.
inline constexpr std::size_t LangTextZMaxChars = 1024;
inline constexpr std::size_t LangTextBufSize = 4 * LangTextZMaxChars + 1;
extern char LangTextBuf[LangTextBufSize];

// The key of text n: n + 10000 in decimal without its first character, at most
// six characters of it, after an "S". 0..9999 give "S" and four digits (256 ->
// S0256); other numbers follow the same rule (-1 -> S999, 90000 -> S00000).
std::string LangTextKey(std::int32_t n);

// Text n of the chosen language, or "None" when no language is chosen or the
// file lacks the key. Never fails.
std::string LangText(std::int32_t n);

// Text n copied with its terminating zero into LangTextBuf; returns the buffer.
// A text longer than LangTextZMaxChars characters is cut to that many, on a
// character boundary. The contents stay valid only until the next call.
const char* LangTextZ(std::int32_t n);

// Releases the reader, so the next lookup reads LangFileName afresh.
void DiscardLangIni();

// One language of the language dialog's list.
struct TLanguageEntry {
    std::string Name;     // as the list shows it
    std::string FileName; // the file's own name in the folder, which the entry opens
};

// The languages in a folder: one per directory entry whose name ends in
// ".ini" without regard to letter case (files and folders alike), in name
// order. Each shows its name up to the first "."; where that name would be
// shown twice (en.ini and en.us.ini both read "en"), or is empty, those entries
// show their file name without ".ini", or in full if even that is shared. An
// absent or unreadable folder gives none.
std::vector<TLanguageEntry> LanguageEntries(const std::string& folder);

// The path of a language file: the folder, the separator and the file's name.
std::string LanguageFileOf(const std::string& folder, const std::string& fileName);

// True when the language file at path holds at least one text (a key of its
// [General] section); false for a file without that section, with no key in
// it, or that cannot be read. Such a file is still listed, but choosing it
// must say that it holds no texts rather than fill the desk with "None".
bool LanguageHoldsTexts(const std::string& path);

// Why the language file at path cannot serve the desk, as a message goes on
// after its path; empty when it can. It names what the file is ("is a
// FIFO (named pipe), not a file", "is larger than the 4 MB a language file may
// hold"), "holds no texts", or, when reference (the path of a complete
// language file, such as the English one beside it; empty: none) holds texts
// that it lacks, that it is incomplete, with how many and the first missing,
// so a file cut short does not fill the menus with "None".
std::string LanguageFileProblem(const std::string& path, const std::string& reference = {});
// The complete language of a folder that others are held against: its
// English.ini when that is a file; empty otherwise.
std::string ReferenceLanguageFile(const std::string& folder);
