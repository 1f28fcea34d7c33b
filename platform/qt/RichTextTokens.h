#pragma once
// The tokens of a rich-text file: group braces, control words with their
// number, control symbols, "\'hh" bytes and the bytes of the text. Every byte
// is read once; a damaged escape still gives a token and the reading goes on.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Rtf {

enum class TTokenKind : std::uint8_t { End, OpenGroup, CloseGroup, Word, Symbol, HexByte, Text };

struct TToken {
    TTokenKind Kind = TTokenKind::End;
    std::string_view Word;  // Word: its letters
    bool HasParam = false;  // Word: a number follows; HexByte: at least one hex digit came
    std::int64_t Param = 0; // Word: the number (saturated); HexByte: the byte's value
    char Char = 0;          // Symbol: the character after the backslash; Text: the byte
};

class TTokenizer {
public:
    TTokenizer() = default;
    TTokenizer(std::string_view in, std::size_t start)
        : FIn(in)
        , FPos(start) {}

    // The token at the reading position, which moves past it; End at the
    // end of the input.
    TToken Next();
    // Passes over count bytes of binary data ("\binN"), at most to the end.
    void SkipBinary(std::int64_t count);

private:
    std::string_view FIn;
    std::size_t FPos = 0;
};

} // namespace Rtf
