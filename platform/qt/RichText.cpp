#include "platform/qt/RichText.h"

#include "platform/TextEncoding.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Bounds that keep a damaged or hostile file cheap.
constexpr std::size_t MaxWordLetters = 32; // the longest RTF control word
constexpr std::size_t MaxFonts = 1024;
constexpr std::size_t MaxColours = 1024;
constexpr qsizetype MaxFontNameChars = 128;
constexpr int MinHalfPoints = 2, MaxHalfPoints = 400; // 1 pt .. 200 pt
constexpr int MaxTwips = 12960;                       // 9 inches
constexpr int MaxFallbackChars = 1000;
constexpr int MaxTabStops = 32;
constexpr double TwipsPerPixel = 15.0; // 1440 twips per inch, 96 pixels per inch

enum class TDest : std::uint8_t { Text, FontTable, ColourTable };

// Character set numbers of the font table that pick a code page.
enum class TCodePage : std::uint8_t { Document, Cp1250, Cp1252, Symbol };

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

// Destinations whose contents are never shown. The bullet and number texts
// of lists (pntext, listtext) are shown: this reader has no list tables.
constexpr std::string_view SkippedDestinations =
    "stylesheet info pict object objdata header headerl headerr headerf footer footerl footerr footerf "
    "footnote annotation atnid atnauthor fldinst datafield themedata listtable listoverridetable rsidtbl "
    "generator xmlnstbl revtbl filetbl pgdsctbl private bkmkstart bkmkend ftnsep ftnsepc ftncn aftnsep "
    "aftnsepc aftncn pn xe tc txe rxe template userprops docvar nonshppict shppict shp do upr latentstyles "
    "colorschememapping datastore mmathPr";

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(' '), text.size());
        if (end > 0) words.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return words;
}

struct TKeyword {
    TKw Kind;
    char16_t Char = 0; // for TKw::Char
};

const std::unordered_map<std::string_view, TKeyword>& Keywords() {
    static const std::unordered_map<std::string_view, TKeyword> table = [] {
        std::unordered_map<std::string_view, TKeyword> t;
        t["fonttbl"] = {TKw::FontTable};
        t["colortbl"] = {TKw::ColourTable};
        for (std::string_view d : Words(SkippedDestinations)) t[d] = {TKw::SkipDest};
        t["rtf"] = {TKw::Rtf};
        t["ansi"] = {TKw::Ansi};
        for (std::string_view d : {"mac", "pc", "pca"}) t[d] = {TKw::OtherCharset};
        t["ansicpg"] = {TKw::AnsiCodePage};
        t["deff"] = {TKw::DefaultFont};
        t["cpg"] = {TKw::FontCodePage};
        t["plain"] = {TKw::Plain};
        t["b"] = {TKw::Bold};
        t["i"] = {TKw::Italic};
        for (std::string_view d :
             {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
              "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t[d] = {TKw::Underline};
        t["ulnone"] = {TKw::UnderlineNone};
        t["strike"] = {TKw::Strike};
        t["striked"] = {TKw::Strike};
        t["v"] = {TKw::Hidden};
        t["fs"] = {TKw::FontSize};
        t["f"] = {TKw::Font};
        t["fcharset"] = {TKw::Charset};
        t["cf"] = {TKw::ForeColour};
        t["cb"] = {TKw::BackColour};
        t["highlight"] = {TKw::BackColour};
        t["super"] = {TKw::Super};
        t["sub"] = {TKw::Sub};
        t["nosupersub"] = {TKw::NoSuperSub};
        t["red"] = {TKw::Red};
        t["green"] = {TKw::Green};
        t["blue"] = {TKw::Blue};
        t["froman"] = {TKw::FontRoman};
        t["fswiss"] = {TKw::FontSwiss};
        t["fmodern"] = {TKw::FontModern};
        t["fscript"] = {TKw::FontScript};
        t["fdecor"] = {TKw::FontDecor};
        for (std::string_view d : {"par", "sect", "page", "column"}) t[d] = {TKw::Par};
        t["pard"] = {TKw::Pard};
        t["line"] = {TKw::Line};
        t["tab"] = {TKw::Tab};
        t["ql"] = {TKw::AlignLeft};
        t["qc"] = {TKw::AlignCentre};
        t["qr"] = {TKw::AlignRight};
        t["qj"] = {TKw::AlignJustify};
        t["li"] = {TKw::LeftIndent};
        t["ri"] = {TKw::RightIndent};
        t["fi"] = {TKw::FirstIndent};
        t["sb"] = {TKw::SpaceBefore};
        t["sa"] = {TKw::SpaceAfter};
        t["tx"] = {TKw::TabStop};
        t["cell"] = {TKw::Cell};
        t["nestcell"] = {TKw::Cell};
        t["row"] = {TKw::Row};
        t["nestrow"] = {TKw::Row};
        t["emdash"] = {TKw::Char, u'\u2014'};
        t["endash"] = {TKw::Char, u'\u2013'};
        t["emspace"] = {TKw::Char, u'\u2003'};
        t["enspace"] = {TKw::Char, u'\u2002'};
        t["qmspace"] = {TKw::Char, u'\u2005'};
        t["bullet"] = {TKw::Char, u'\u2022'};
        t["lquote"] = {TKw::Char, u'\u2018'};
        t["rquote"] = {TKw::Char, u'\u2019'};
        t["ldblquote"] = {TKw::Char, u'\u201C'};
        t["rdblquote"] = {TKw::Char, u'\u201D'};
        t["u"] = {TKw::Unicode};
        t["uc"] = {TKw::UnicodeFallback};
        t["bin"] = {TKw::Binary};
        return t;
    }();
    return table;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

TCodePage CodePageOfNumber(std::int64_t n) {
    if (n == 1250) return TCodePage::Cp1250;
    return TCodePage::Cp1252; // the western code page stands in for those not known
}

class TRtfReader {
public:
    TRtfReader(std::string_view bytes, QTextDocument& doc)
        : FIn(bytes)
        , FCursor(&doc) {}

    void Run(std::size_t start);

private:
    // One token at FPos.
    void OpenGroup();
    void CloseGroup();
    void ControlWord(std::string_view word, bool hasParam, std::int64_t param);
    void ControlSymbol(char c);
    void TextByte(unsigned char b);

    void Byte(unsigned char b); // a character given as a byte of the current code page
    void Unit(char16_t u);      // a UTF-16 code unit of the text
    void Emit(char16_t u);
    void Flush();
    void EndParagraph();
    void SkipBinary(std::int64_t count);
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

    std::string_view FIn;
    std::size_t FPos = 0;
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
    char16_t FPendingHigh = 0; // a high surrogate waiting for its low half
};

TCodePage TRtfReader::CurrentCodePage() const {
    const int f = FStack.back().Char.Font;
    const auto it = FFonts.find(f < 0 ? FDefaultFont : f);
    if (it == FFonts.end() || it->second.CodePage == TCodePage::Document) return FDocCodePage;
    return it->second.CodePage;
}

QTextCharFormat TRtfReader::CharFormat(const TCharState& s) const {
    QTextCharFormat f;
    f.setFontWeight(s.Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.Italic);
    f.setFontUnderline(s.Underline);
    f.setFontStrikeOut(s.Strike);
    f.setFontPointSize(s.HalfPoints / 2.0);
    if (s.VerticalAlign != 0)
        f.setVerticalAlignment(s.VerticalAlign > 0 ? QTextCharFormat::AlignSuperScript
                                                   : QTextCharFormat::AlignSubScript);
    const auto font = FFonts.find(s.Font < 0 ? FDefaultFont : s.Font);
    // Symbol fonts map letters to other glyphs; their few characters that
    // text uses (the bullet) are mapped to Unicode instead.
    if (font != FFonts.end() && !font->second.Name.isEmpty() && font->second.CodePage != TCodePage::Symbol) {
        f.setFontFamilies({font->second.Name});
        f.setFontStyleHint(font->second.Hint);
    }
    auto colour = [this](int index) -> std::optional<QColor> {
        if (index <= 0 || static_cast<std::size_t>(index) >= FColours.size()) return std::nullopt;
        return FColours[static_cast<std::size_t>(index)];
    };
    if (const auto c = colour(s.Colour)) f.setForeground(*c);
    if (const auto c = colour(s.Background)) f.setBackground(*c);
    return f;
}

QTextBlockFormat TRtfReader::BlockFormat(const TParaState& p) const {
    QTextBlockFormat b;
    b.setAlignment(p.Align);
    const int left = std::max(p.LeftTwips, 0);
    // The first line may start left of the indent, but not left of the text.
    const int first = std::max(p.FirstTwips, -left);
    b.setLeftMargin(left / TwipsPerPixel);
    b.setRightMargin(std::max(p.RightTwips, 0) / TwipsPerPixel);
    b.setTextIndent(first / TwipsPerPixel);
    b.setTopMargin(std::max(p.BeforeTwips, 0) / TwipsPerPixel);
    b.setBottomMargin(std::max(p.AfterTwips, 0) / TwipsPerPixel);
    // RTF counts tab stops from the text's left edge, Qt from where the line
    // starts; a paragraph's tabs are nearly always on its first line. A
    // hanging indent is a tab stop of its own, so a list item's text lines
    // up with its wrapped lines.
    std::vector<int> stops;
    for (int i = 0; i < p.TabCount; ++i) stops.push_back(p.Tabs[i] - left - first);
    if (first < 0) stops.push_back(-first);
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    QList<QTextOption::Tab> tabs;
    for (const int stop : stops)
        if (stop > 0) tabs.append(QTextOption::Tab(stop / TwipsPerPixel, QTextOption::LeftTab));
    if (!tabs.isEmpty()) b.setTabPositions(tabs);
    return b;
}

void TRtfReader::Run(std::size_t start) {
    FPos = start;
    FCursor.beginEditBlock();
    while (FPos < FIn.size() && !FDone) {
        const char c = FIn[FPos];
        if (c == '{') {
            ++FPos;
            OpenGroup();
        } else if (c == '}') {
            ++FPos;
            CloseGroup();
        } else if (c == '\\') {
            ++FPos;
            if (FPos >= FIn.size()) break;
            if (!IsLetter(FIn[FPos])) {
                const char symbol = FIn[FPos++];
                if (symbol == '\'') {
                    // \'hh: up to two hex digits; a damaged escape gives nothing.
                    int value = 0, digits = 0;
                    while (digits < 2 && FPos < FIn.size() && HexValue(FIn[FPos]) >= 0) {
                        value = value * 16 + HexValue(FIn[FPos++]);
                        ++digits;
                    }
                    if (FSkipLevels > 0 || InFallback() || digits == 0) continue;
                    Byte(static_cast<unsigned char>(value));
                } else {
                    ControlSymbol(symbol);
                }
                continue;
            }
            const std::size_t wordStart = FPos;
            while (FPos < FIn.size() && IsLetter(FIn[FPos])) ++FPos;
            const std::string_view word = FIn.substr(wordStart, FPos - wordStart);
            bool negative = false, hasParam = false;
            std::int64_t param = 0;
            if (FPos + 1 < FIn.size() && FIn[FPos] == '-' && IsDigit(FIn[FPos + 1])) {
                negative = true;
                ++FPos;
            }
            while (FPos < FIn.size() && IsDigit(FIn[FPos])) {
                hasParam = true;
                if (param < 1'000'000'000'000) param = param * 10 + (FIn[FPos] - '0'); // saturates
                ++FPos;
            }
            if (negative) param = -param;
            if (FPos < FIn.size() && FIn[FPos] == ' ') ++FPos; // the delimiter belongs to the word
            ControlWord(word, hasParam, param);
        } else {
            ++FPos;
            TextByte(static_cast<unsigned char>(c));
        }
    }
    // A file that ends inside its groups keeps what it has shown.
    if (FPendingHigh != 0) Emit(u'\uFFFD');
    Flush();
    if (!FStack.empty()) FCursor.setBlockFormat(BlockFormat(State().Para));
    FCursor.endEditBlock();
}

void TRtfReader::OpenGroup() {
    FFallbackLeft = 0;
    if (FSkipLevels > 0) {
        ++FSkipLevels;
        return;
    }
    FIgnorableNext = false;
    if (FStack.size() >= static_cast<std::size_t>(RichTextMaxDepth)) {
        FSkipLevels = 1;
        FSkipOwnsGroup = false;
        return;
    }
    if (FStack.empty()) {
        FStack.emplace_back();
    } else {
        FStack.push_back(FStack.back());
    }
}

void TRtfReader::CloseGroup() {
    FFallbackLeft = 0;
    FIgnorableNext = false;
    if (FSkipLevels > 0) {
        if (--FSkipLevels > 0 || !FSkipOwnsGroup) return;
    } else if (!FStack.empty() && State().Dest == TDest::FontTable) {
        CommitFont(); // an entry written without its closing ";"
    }
    if (FStack.empty()) return;
    if (FStack.size() == 1) {
        FDone = true; // the document's own group has closed: the rest is no part of it
        return;
    }
    FStack.pop_back();
}

void TRtfReader::ControlSymbol(char c) {
    if (FSkipLevels > 0) return;
    FIgnorableNext = c == '*';
    switch (c) {
    case '*':
        return;
    case '\n':
    case '\r': // a backslash before a line end is a paragraph mark
        if (InFallback()) return;
        if (State().Dest == TDest::Text) EndParagraph();
        return;
    default:
        break;
    }
    if (InFallback()) return;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        TextByte(static_cast<unsigned char>(c));
        return;
    case '~':
        Unit(u'\u00A0');
        return;
    case '_':
        Unit(u'\u2011');
        return;
    case '-':
        Unit(u'\u00AD');
        return;
    case '|': // formula character
    case ':': // index subentry
    default:
        return;
    }
}

void TRtfReader::ControlWord(std::string_view word, bool hasParam, std::int64_t param) {
    if (FSkipLevels > 0) {
        if (word == "bin" && hasParam) SkipBinary(param);
        return;
    }
    if (FStack.empty()) return;
    const bool ignorable = FIgnorableNext;
    FIgnorableNext = false;
    const auto& table = Keywords();
    const auto it = word.size() <= MaxWordLetters ? table.find(word) : table.end();
    if (it == table.end()) {
        // "\*" marks a destination that a reader may skip when it does not know it.
        if (ignorable)
            StartSkipping();
        else
            InFallback();
        return;
    }
    const TKeyword kw = it->second;
    if (kw.Kind == TKw::Binary) {
        if (hasParam) SkipBinary(param);
        InFallback();
        return;
    }
    if (kw.Kind == TKw::SkipDest || (ignorable && kw.Kind != TKw::FontTable && kw.Kind != TKw::ColourTable)) {
        StartSkipping();
        return;
    }
    if (InFallback()) return;

    TGroupState& g = State();
    TCharState& ch = g.Char;
    TParaState& para = g.Para;
    const bool on = !hasParam || param != 0;
    const int value = static_cast<int>(std::clamp<std::int64_t>(param, -1'000'000'000, 1'000'000'000));
    const int twips = std::clamp(value, -MaxTwips, MaxTwips);

    if (g.Dest == TDest::FontTable) {
        switch (kw.Kind) {
        case TKw::Font:
            CommitFont();
            FEntryFont = value;
            FEntry = TFont{};
            FEntryOpen = true;
            return;
        case TKw::Charset:
            if (value == 238)
                FEntry.CodePage = TCodePage::Cp1250;
            else if (value == 0)
                FEntry.CodePage = TCodePage::Cp1252;
            else if (value == 2)
                FEntry.CodePage = TCodePage::Symbol;
            return;
        case TKw::FontCodePage:
            FEntry.CodePage = CodePageOfNumber(value);
            return;
        case TKw::FontRoman:
            FEntry.Hint = QFont::Serif;
            return;
        case TKw::FontSwiss:
            FEntry.Hint = QFont::SansSerif;
            return;
        case TKw::FontModern:
            FEntry.Hint = QFont::Monospace;
            return;
        case TKw::FontScript:
            FEntry.Hint = QFont::Cursive;
            return;
        case TKw::FontDecor:
            FEntry.Hint = QFont::Decorative;
            return;
        case TKw::Unicode:
            break; // a character of the font's name
        default:
            return;
        }
    } else if (g.Dest == TDest::ColourTable) {
        const int component = std::clamp(value, 0, 255);
        switch (kw.Kind) {
        case TKw::Red:
            FRed = component;
            FColourSet = true;
            return;
        case TKw::Green:
            FGreen = component;
            FColourSet = true;
            return;
        case TKw::Blue:
            FBlue = component;
            FColourSet = true;
            return;
        default:
            return;
        }
    }

    switch (kw.Kind) {
    case TKw::FontTable:
        g.Dest = TDest::FontTable;
        FEntryOpen = false;
        return;
    case TKw::ColourTable:
        g.Dest = TDest::ColourTable;
        FColours.clear();
        FColourSet = false;
        FRed = FGreen = FBlue = 0;
        return;
    case TKw::Rtf:
        return;
    case TKw::Ansi:
        if (!FCodePageSet) FDocCodePage = TCodePage::Cp1252;
        return;
    case TKw::OtherCharset:
        return;
    case TKw::AnsiCodePage:
        FDocCodePage = CodePageOfNumber(value);
        FCodePageSet = true;
        return;
    case TKw::DefaultFont:
        FDefaultFont = value;
        return;
    case TKw::Plain:
        ch = TCharState{};
        return;
    case TKw::Bold:
        ch.Bold = on;
        return;
    case TKw::Italic:
        ch.Italic = on;
        return;
    case TKw::Underline:
        ch.Underline = on;
        return;
    case TKw::UnderlineNone:
        ch.Underline = false;
        return;
    case TKw::Strike:
        ch.Strike = on;
        return;
    case TKw::Hidden:
        ch.Hidden = on;
        return;
    case TKw::FontSize:
        ch.HalfPoints = hasParam && value > 0 ? std::clamp(value, MinHalfPoints, MaxHalfPoints) : 24;
        return;
    case TKw::Font:
        ch.Font = value;
        return;
    case TKw::ForeColour:
        ch.Colour = value;
        return;
    case TKw::BackColour:
        ch.Background = value;
        return;
    case TKw::Super:
        ch.VerticalAlign = 1;
        return;
    case TKw::Sub:
        ch.VerticalAlign = -1;
        return;
    case TKw::NoSuperSub:
        ch.VerticalAlign = 0;
        return;
    case TKw::Par:
    case TKw::Row:
        if (g.Dest == TDest::Text) EndParagraph();
        return;
    case TKw::Pard:
        para = TParaState{};
        return;
    case TKw::Line:
        Unit(QChar::LineSeparator);
        return;
    case TKw::Tab:
    case TKw::Cell:
        Unit(u'\t');
        return;
    case TKw::AlignLeft:
        para.Align = Qt::AlignLeft;
        return;
    case TKw::AlignCentre:
        para.Align = Qt::AlignHCenter;
        return;
    case TKw::AlignRight:
        para.Align = Qt::AlignRight;
        return;
    case TKw::AlignJustify:
        para.Align = Qt::AlignJustify;
        return;
    case TKw::LeftIndent:
        para.LeftTwips = twips;
        return;
    case TKw::RightIndent:
        para.RightTwips = twips;
        return;
    case TKw::FirstIndent:
        para.FirstTwips = twips;
        return;
    case TKw::SpaceBefore:
        para.BeforeTwips = twips;
        return;
    case TKw::SpaceAfter:
        para.AfterTwips = twips;
        return;
    case TKw::TabStop:
        if (para.TabCount < MaxTabStops && twips > 0) para.Tabs[para.TabCount++] = twips;
        return;
    case TKw::Char:
        Unit(kw.Char);
        return;
    case TKw::Unicode: {
        // A signed 16-bit number; code units beyond 16 bits do not exist.
        std::int64_t u = param < 0 ? param + 65536 : param;
        if (u < 0 || u > 0xFFFF) u = 0xFFFD;
        Unit(static_cast<char16_t>(u));
        FFallbackLeft = g.FallbackChars;
        return;
    }
    case TKw::UnicodeFallback:
        g.FallbackChars = std::clamp(value, 0, MaxFallbackChars);
        return;
    default:
        return;
    }
}

void TRtfReader::CommitFont() {
    if (!FEntryOpen) return;
    FEntryOpen = false;
    FEntry.Name = FEntry.Name.trimmed();
    if (FFonts.size() < MaxFonts || FFonts.count(FEntryFont) > 0) FFonts[FEntryFont] = FEntry;
}

void TRtfReader::SkipBinary(std::int64_t count) {
    if (count <= 0) return;
    const auto left = static_cast<std::int64_t>(FIn.size() - FPos);
    FPos += static_cast<std::size_t>(std::min(count, left));
}

void TRtfReader::TextByte(unsigned char b) {
    if (FSkipLevels > 0 || FStack.empty()) return;
    if (b == '\r' || b == '\n') return; // line ends in the file are no text
    FIgnorableNext = false;
    if (InFallback()) return;
    Byte(b);
}

void TRtfReader::Byte(unsigned char b) {
    if (FStack.empty() || (b < 0x20 && b != '\t')) return; // control characters are no text
    const TDest dest = State().Dest;
    if (dest == TDest::ColourTable) {
        if (b == ';') {
            if (FColours.size() < MaxColours) {
                if (FColourSet)
                    FColours.emplace_back(QColor(FRed, FGreen, FBlue));
                else
                    FColours.emplace_back(std::nullopt); // the automatic colour
            }
            FRed = FGreen = FBlue = 0;
            FColourSet = false;
        }
        return;
    }
    if (dest == TDest::FontTable && b == ';') {
        CommitFont();
        return;
    }
    TCodePage page = dest == TDest::FontTable ? FEntry.CodePage : CurrentCodePage();
    if (page == TCodePage::Document) page = FDocCodePage;
    char32_t c = 0;
    switch (page) {
    case TCodePage::Cp1250:
        c = Cp1250ToUnicode(b);
        break;
    case TCodePage::Symbol:
        c = b == 0xB7 ? U'\u2022' : Cp1252ToUnicode(b);
        break;
    default:
        c = Cp1252ToUnicode(b);
        break;
    }
    Unit(static_cast<char16_t>(c)); // both code pages lie within 16 bits
}

void TRtfReader::Unit(char16_t u) {
    if (FStack.empty()) return;
    const TGroupState& g = State();
    if (g.Dest == TDest::FontTable) {
        if (FEntryOpen && FEntry.Name.size() < MaxFontNameChars && u >= 0x20 && !QChar::isSurrogate(u))
            FEntry.Name += QChar(u);
        return;
    }
    if (g.Dest != TDest::Text || g.Char.Hidden) return;
    if (FPendingHigh != 0) {
        const char16_t high = FPendingHigh;
        FPendingHigh = 0;
        if (QChar::isLowSurrogate(u)) {
            Emit(high);
            Emit(u);
            return;
        }
        Emit(u'\uFFFD');
    }
    if (QChar::isHighSurrogate(u)) {
        FPendingHigh = u;
        return;
    }
    Emit(QChar::isLowSurrogate(u) ? u'\uFFFD' : u);
}

void TRtfReader::Emit(char16_t u) {
    const TCharState& s = State().Char;
    if (!FRun.isEmpty() && !(s == FRunChar)) Flush();
    if (FRun.isEmpty()) FRunChar = s;
    FRun += QChar(u);
}

void TRtfReader::Flush() {
    if (FRun.isEmpty()) return;
    FCursor.insertText(FRun, CharFormat(FRunChar));
    FRun.clear();
}

void TRtfReader::EndParagraph() {
    if (FPendingHigh != 0) {
        FPendingHigh = 0;
        Emit(u'\uFFFD');
    }
    Flush();
    const TGroupState& g = State();
    FCursor.setBlockFormat(BlockFormat(g.Para));
    // The new paragraph's empty line takes the height of the current font.
    FCursor.insertBlock(BlockFormat(g.Para), CharFormat(g.Char));
}

} // namespace

bool ReadRichText(std::string_view bytes, QTextDocument& doc) {
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false); // the loaded text is no edit to undo
    doc.clear();
    std::size_t start = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
    while (start < bytes.size() &&
           (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r' || bytes[start] == '\n'))
        ++start;
    const bool rtf = bytes.substr(start, 5) == "{\\rtf";
    if (rtf) TRtfReader(bytes, doc).Run(start);
    doc.setUndoRedoEnabled(undo);
    return rtf;
}
