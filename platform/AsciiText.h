#pragma once
// Characters of texts whose syntax is ASCII by definition (numbers, parameter
// names, ini sections and keys, script words, file extensions): only these
// characters count, whatever the locale, and bytes of UTF-8 characters are
// never digits, blanks or letters that fold.

#include <string>
#include <string_view>

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A blank between words: a space or a tab.
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

inline char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

inline bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}
