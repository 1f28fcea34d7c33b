#pragma once
// The text catalogue: every caption, message and results-file heading of the
// desk is looked up by number in the language file that the operator chose at
// start-up. Qt-free; texts are UTF-8.

#include <array>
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

// Every text number the desk looks up.
inline constexpr auto LangTextNumbers = std::to_array<std::int32_t>({
      0,   1,   2,   3,   4,   5,   6,  14,  15,  16,  17,  18,  21,  25,  40,  41, 100, 101,
    102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119,
    120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137,
    150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 170, 171, 172,
    220, 221, 222, 223, 224, 225, 256, 257, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309,
    310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 322, 323, 324, 325, 326, 327,
    328, 329, 730, 731,
});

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
