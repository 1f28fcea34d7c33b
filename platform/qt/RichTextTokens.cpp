/*
 * Splits a rich-text byte stream into tokens one call at a time. Next reads from FPos and decides
 * by the first byte whether it has a brace, plain text or a backslash escape; for an escape it
 * reads a control symbol, a \'hh byte, or a control word with its optional signed number.
 * SkipBinary moves the same position past raw data that Next would otherwise read as tokens.
 */
#include "platform/qt/RichTextTokens.h"

#include "platform/AsciiText.h"

#include <algorithm>

namespace Rtf {

namespace {

// -1 marks a byte that is not a hex digit, and that ends a \'hh escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

TToken TTokenizer::Next() {
    TToken t;
    if (FPos >= FIn.size()) return t;
    const char c = FIn[FPos++];
    if (c == '{') {
        t.Kind = TTokenKind::OpenGroup;
        return t;
    }
    if (c == '}') {
        t.Kind = TTokenKind::CloseGroup;
        return t;
    }
    if (c != '\\') {
        t.Kind = TTokenKind::Text;
        t.Char = c;
        return t;
    }
    if (FPos >= FIn.size()) return t; // a backslash at the end: nothing follows
    if (!IsLetter(FIn[FPos])) {
        const char symbol = FIn[FPos++];
        if (symbol == '\'') {
            // \'hh: up to two hex digits; a damaged escape gives nothing.
            int value = 0, digits = 0;
            // \'4g gives 4 from one digit and leaves g as text; \'zz reads no digits, so HasParam
            // is false and Param is 0.
            while (digits < 2 && FPos < FIn.size() && HexValue(FIn[FPos]) >= 0) {
                value = value * 16 + HexValue(FIn[FPos++]);
                ++digits;
            }
            t.Kind = TTokenKind::HexByte;
            t.HasParam = digits > 0;
            t.Param = value;
            return t;
        }
        t.Kind = TTokenKind::Symbol;
        t.Char = symbol;
        return t;
    }
    const std::size_t wordStart = FPos;
    while (FPos < FIn.size() && IsLetter(FIn[FPos])) ++FPos;
    t.Kind = TTokenKind::Word;
    t.Word = FIn.substr(wordStart, FPos - wordStart);
    bool negative = false;
    // A minus counts only when a digit follows it, so in \li- the minus stays in the input as
    // text.
    if (FPos + 1 < FIn.size() && FIn[FPos] == '-' && IsDigit(FIn[FPos + 1])) {
        negative = true;
        ++FPos;
    }
    while (FPos < FIn.size() && IsDigit(FIn[FPos])) {
        t.HasParam = true;
        // Once Param reaches 10^12, further digits are read but not added, so Param stays below
        // 10^13.
        if (t.Param < 1'000'000'000'000) t.Param = t.Param * 10 + (FIn[FPos] - '0'); // saturates
        ++FPos;
    }
    if (negative) t.Param = -t.Param;
    if (FPos < FIn.size() && FIn[FPos] == ' ') ++FPos; // the delimiter belongs to the word
    return t;
}

void TTokenizer::SkipBinary(std::int64_t count) {
    if (count <= 0) return;
    const auto left = static_cast<std::int64_t>(FIn.size() - FPos);
    FPos += static_cast<std::size_t>(std::min(count, left));
}

} // namespace Rtf
