#pragma once
// The rich-text reader's own parts, shared by its files: the state of a group
// (character and paragraph formatting, the destination), the font and colour
// tables, and the reader. RichText.cpp reads tokens and groups and hands each
// control word to its destination; RichTextTables.cpp takes the words of the
// font and colour tables; RichTextOutput.cpp those of the text, and writes it.

#include "platform/qt/RichTextKeywords.h"
#include "platform/qt/RichTextTokens.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

class QTextDocument;

namespace Rtf {

// Bounds that keep a damaged or hostile file cheap.
inline constexpr std::size_t MaxWordLetters = 32; // the longest RTF control word
inline constexpr std::size_t MaxFonts = 1024;
inline constexpr std::size_t MaxColours = 1024;
inline constexpr qsizetype MaxFontNameChars = 128;
inline constexpr int MinHalfPoints = 2, MaxHalfPoints = 400; // 1 pt .. 200 pt
inline constexpr int MaxTwips = 12960;                       // 9 inches
inline constexpr int MaxFallbackChars = 1000;
inline constexpr int MaxTabStops = 32;
inline constexpr double TwipsPerPixel = 15.0; // 1440 twips per inch, 96 pixels per inch
// A paragraph longer than this many characters goes on in a new block from
// its next blank (at the latest at twice this): the layout of one block costs
// more than its length, and no help text has paragraphs of this size.
inline constexpr int MaxParagraphChars = 2000;
// The most format runs and paragraphs one document gets: past them a change
// of format goes on in the format before it and a paragraph mark is a line
// break, so a hostile file of a million one-letter runs or empty paragraphs
// costs its reading, not a million insertions. A real help file has a few
// thousand of each.
inline constexpr std::size_t MaxRuns = 50'000;
inline constexpr std::size_t MaxBlocks = 50'000;

enum class TDest : std::uint8_t { Text, FontTable, ColourTable };

// Character set numbers of the font table that pick a code page.
enum class TCodePage : std::uint8_t { Document, Cp1250, Cp1252, Symbol };

inline TCodePage CodePageOfNumber(std::int64_t n) {
    if (n == 1250) return TCodePage::Cp1250;
    return TCodePage::Cp1252; // the western code page stands in for those not known
}

struct TCharState {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    bool Hidden = false;
    std::int8_t VerticalAlign = 0; // 0 normal, 1 raised, -1 lowered
    int HalfPoints = 24;           // RTF's default size, 12 pt
    int Font = -1;                 // font number; -1 is the document's default font
    int Colour = 0;                // index of the colour table; 0 is the automatic colour
    int Background = 0;
    bool operator==(const TCharState&) const = default;
};

struct TParaState {
    Qt::Alignment Align = Qt::AlignLeft;
    int LeftTwips = 0, RightTwips = 0, FirstTwips = 0, BeforeTwips = 0, AfterTwips = 0;
    std::array<int, MaxTabStops> Tabs{}; // \txN positions; a fixed array keeps group copies cheap
    int TabCount = 0;
    bool operator==(const TParaState&) const = default;
};

struct TGroupState {
    TCharState Char;
    TParaState Para;
    int FallbackChars = 1; // \ucN: characters that stand in for each \u
    TDest Dest = TDest::Text;
};

struct TFont {
    QString Name;
    TCodePage CodePage = TCodePage::Document;
    QFont::StyleHint Hint = QFont::AnyStyle;
};

class TRtfReader {
public:
    TRtfReader(std::string_view bytes, QTextDocument& doc)
        : FIn(bytes)
        , FCursor(&doc) {}

    void Run(std::size_t start);

private:
    // One token.
    void OpenGroup();
    void CloseGroup();
    void ControlWord(std::string_view word, bool hasParam, std::int64_t param);
    // A known word by the destination it stands in; value is the number,
    // clamped to an int. The tables' words return true when they took the word.
    bool FontTableWord(TKw kind, int value);
    void ColourTableWord(TKw kind, int value);
    void TextWord(const TKeyword& kw, bool hasParam, std::int64_t param, int value);
    void ControlSymbol(char c);
    void TextByte(unsigned char b);

    void Byte(unsigned char b); // a character given as a byte of the current code page
    void Unit(char16_t u);      // a UTF-16 code unit of the text
    void Emit(char16_t u);
    void Flush();
    void EndParagraph();
    void CommitFont();
    void StartSkipping() {
        FSkipLevels = 1;
        FSkipOwnsGroup = true;
    }
    // Counts one character against the \uc fallback still to skip; true when
    // the character is part of it.
    bool InFallback() {
        if (FFallbackLeft <= 0) return false;
        --FFallbackLeft;
        return true;
    }

    TGroupState& State() { return FStack.back(); }
    TCodePage CurrentCodePage() const;
    QTextCharFormat CharFormat(const TCharState& s) const;
    QTextBlockFormat BlockFormat(const TParaState& p) const;
    // The same, kept for the states last used: a format made once is handed
    // to the document again and again (and Qt finds it by its kept hash).
    const QTextCharFormat& KeptCharFormat(const TCharState& s);
    const QTextBlockFormat& KeptBlockFormat(const TParaState& p);
    // The fonts or colours changed: formats made with the old ones go.
    void ForgetFormats() { FKeptChars.clear(); }
    // Ends the block of an overlong paragraph, which goes on in the next.
    void SplitParagraph();

    std::string_view FIn;
    TTokenizer FTokens;
    QTextCursor FCursor;
    std::vector<TGroupState> FStack;
    bool FDone = false;

    // A group whose contents are skipped: the levels still open within it,
    // and whether its closing brace pops a pushed state (not so for a group
    // beyond the depth limit, which pushed none).
    int FSkipLevels = 0;
    bool FSkipOwnsGroup = false;
    bool FIgnorableNext = false; // "\*" seen: the next control word is an optional destination
    int FFallbackLeft = 0;

    TCodePage FDocCodePage = TCodePage::Cp1252;
    bool FCodePageSet = false;
    int FDefaultFont = 0;
    std::map<int, TFont> FFonts;
    std::vector<std::optional<QColor>> FColours;

    // The font table entry and colour table entry being read.
    int FEntryFont = 0;
    TFont FEntry;
    bool FEntryOpen = false;
    int FRed = 0, FGreen = 0, FBlue = 0;
    bool FColourSet = false;

    QString FRun; // text waiting for insertion, all in FRunChar
    TCharState FRunChar;
    int FParagraphChars = 0;              // characters of the block being written
    std::size_t FRuns = 0;                // runs inserted
    std::size_t FBlocks = 0;              // paragraph marks made blocks
    std::optional<TParaState> FBlockPara; // the state whose format the current block has
    std::vector<std::pair<TCharState, QTextCharFormat>> FKeptChars;
    std::size_t FNextKeptChar = 0;
    std::vector<std::pair<TParaState, QTextBlockFormat>> FKeptBlocks;
    std::size_t FNextKeptBlock = 0;
    char16_t FPendingHigh = 0; // a high surrogate waiting for its low half
};

} // namespace Rtf
