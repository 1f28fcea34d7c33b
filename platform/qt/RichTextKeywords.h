#pragma once
// The control words that the rich-text reader knows, by what they do. The
// table names each word once; words of the same effect share one kind.

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace Rtf {

enum class TKw : std::uint8_t {
    // destinations
    FontTable,
    ColourTable,
    SkipDest,
    // document
    Rtf,
    Ansi,
    OtherCharset,
    AnsiCodePage,
    DefaultFont,
    FontCodePage,
    // character formatting
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Hidden,
    FontSize,
    Font,
    Charset,
    ForeColour,
    BackColour,
    Super,
    Sub,
    NoSuperSub,
    Red,
    Green,
    Blue,
    FontRoman,
    FontSwiss,
    FontModern,
    FontScript,
    FontDecor,
    // paragraphs
    Par,
    Pard,
    Line,
    Tab,
    AlignLeft,
    AlignCentre,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    TabStop,
    Cell,
    Row,
    // characters
    Char,
    Unicode,
    UnicodeFallback,
    Binary,
};

struct TKeyword {
    TKw Kind;
    char16_t Char = 0; // for TKw::Char
};

// The known words by their letters.
const std::unordered_map<std::string_view, TKeyword>& Keywords();

} // namespace Rtf
