#pragma once
// A reader of profile (ini) files with the value rules of the desk's language
// files. Qt-free.
//
// File: lines "[Section]" open a section; lines "key=value" belong to the
// section above them; other lines (comments, blanks) are ignored. Section and
// key names match without regard to letter case. The first occurrence of a
// key in a section wins. Value rules: blanks and tabs around a value are
// dropped; a value enclosed in a pair of matching quotes (" or ') loses them,
// so a text that begins or ends with a blank is written in quotes; a value
// longer than MaxValueChars characters is cut to its first MaxValueChars.
// The file is decoded as UTF-8 when valid, otherwise as Windows-1250; values
// are UTF-8.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class TProfile {
public:
    static constexpr std::size_t MaxValueChars = 2047;

    // Binds the reader to a file; opens nothing yet.
    explicit TProfile(std::string fileName);

    const std::string& FileName() const { return FFileName; }

    // The value of key in section, or defaultValue when the section or key is
    // absent. The first lookup reads the file and keeps it; a missing or
    // unreadable file reads as empty.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue);

    // The keys of a section as the file spells them, in file order.
    std::vector<std::string> Keys(std::string_view section);

    // Whether key is in section.
    bool Has(std::string_view section, std::string_view key);

    // Why the file could not be read, as ReadTextFile says it ("a folder, not
    // a file", "larger than the 4 MB such a file may hold"); empty when it was
    // read or is not there at all.
    const std::string& ReadError() {
        if (!FLoaded) Load();
        return FReadError;
    }

    // True once the file has been read.
    bool Loaded() const { return FLoaded; }

private:
    struct TEntry {
        std::string Key; // as spelled in the file
        std::string Value;
    };
    struct TSection {
        std::vector<TEntry> Entries;
        std::map<std::string, std::size_t> Index; // lower-cased key -> entry
    };

    void Load();

    std::string FFileName;
    bool FLoaded = false;
    std::string FReadError;
    std::map<std::string, TSection> FSections; // lower-cased section name
};
