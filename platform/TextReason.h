#pragma once
// A reason told in the program's own words, for a text in any language: the
// number of its text in the language files and the words that fill its %1,
// %2, ... (names, numbers and the file's own keywords, which no language
// changes). Qt-free.

#include <string>
#include <vector>

struct TTextReason {
    int Text = 0; // 0: no text of its own
    std::vector<std::string> Args;
    bool operator==(const TTextReason&) const = default;
};

// text with each %1..%9 replaced by its argument, in one pass: an argument
// that holds a % is kept as it stands.
inline std::string FillReason(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size() + 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
