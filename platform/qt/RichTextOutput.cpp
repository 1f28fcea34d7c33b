// The text's own words (formatting, paragraphs, characters), the document's,
// and those that open the tables; the characters of the text into the
// document in runs of one format.
#include "platform/qt/RichTextReader.h"

#include "platform/TextEncoding.h"

#include <algorithm>

namespace Rtf {

// Applies one known word to the current group's state. Each group starts from a copy of its
// parent's state, so a change lasts until the group closes. A word without a number, or with any
// number but 0, turns a switch on: "\b" and "\b1" set bold, "\b0" clears it. Measures in twips are
// clamped to ±MaxTwips.
void TRtfReader::TextWord(const TKeyword& kw, bool hasParam, std::int64_t param, int value) {
    TGroupState& g = State();
    TCharState& ch = g.Char;
    TParaState& para = g.Para;
    const bool on = !hasParam || param != 0;
    const int twips = std::clamp(value, -MaxTwips, MaxTwips);

    switch (kw.Kind) {
    case TKw::FontTable:
        g.Dest = TDest::FontTable;
        FEntryOpen = false;
        return;
    case TKw::ColourTable:
        // A new colour table renumbers the colours, so the old colours, the formats made with them
        // and any half-read entry are dropped.
        g.Dest = TDest::ColourTable;
        FColours.clear();
        ForgetFormats();
        FColourSet = false;
        FRed = FGreen = FBlue = 0;
        return;
    case TKw::Rtf:
        return;
    case TKw::Ansi:
        // \ansi sets Windows-1252 only when \ansicpg has not chosen a page, so "\ansicpg1250\ansi"
        // keeps Windows-1250.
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
        // Font -1 now stands for another font, so formats made for it go.
        ForgetFormats();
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
        // A size that is missing or not positive returns to 24 half-points (12 pt). Others are
        // clamped: \fs1 gives 2 (1 pt), and \fs1000 gives 400 (200 pt).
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
        // Paragraph marks inside the font or colour table make no block.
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
        // At most MaxTabStops stops are kept. Further stops, and stops at or left of zero, are
        // dropped.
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
        // The next FallbackChars characters, bytes or symbols of the file stand in for this one,
        // and InFallback drops them.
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

// Reads the font of the innermost group, with -1 meaning the default font. A font not in the
// table, or one without a code page of its own, uses the document's page. FStack must not be
// empty.
TCodePage TRtfReader::CurrentCodePage() const {
    const int f = FStack.back().Char.Font;
    const auto it = FFonts.find(f < 0 ? FDefaultFont : f);
    if (it == FFonts.end() || it->second.CodePage == TCodePage::Document) return FDocCodePage;
    return it->second.CodePage;
}

// Makes the Qt format for a character state. The size is in half-points, so 24 gives 12 pt.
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
        // Index 0 (the automatic colour), an index outside the table and an entry stored as
        // automatic all set no colour, leaving the document's default.
        if (index <= 0 || static_cast<std::size_t>(index) >= FColours.size()) return std::nullopt;
        return FColours[static_cast<std::size_t>(index)];
    };
    if (const auto c = colour(s.Colour)) f.setForeground(*c);
    if (const auto c = colour(s.Background)) f.setBackground(*c);
    return f;
}

// Twips become pixels at 15 twips each. Negative left and right indents and negative spacing count
// as 0.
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
    // With \li720\fi-360, \tx1440 becomes 1440 - 720 + 360 = 1080 twips (72 px). The hanging stop
    // adds 360 twips (24 px). Stops are then sorted, duplicates are removed, and stops at or
    // before zero are left out.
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

// A literal byte of the file. Clearing FIgnorableNext means that a "\*" followed by text does not
// mark some later word as optional.
void TRtfReader::TextByte(unsigned char b) {
    if (FSkipLevels > 0 || FStack.empty()) return;
    if (b == '\r' || b == '\n') return; // line ends in the file are no text
    FIgnorableNext = false;
    if (InFallback()) return;
    Byte(b);
}

void TRtfReader::Byte(unsigned char b) {
    // The tab is the one control character kept as text.
    if (FStack.empty() || (b < 0x20 && b != '\t')) return; // control characters are no text
    const TDest dest = State().Dest;
    if (dest == TDest::ColourTable) {
        // In the colour table only ";" matters: it ends an entry. An entry without \red, \green or
        // \blue is the automatic colour. Entries past MaxColours are not stored, but the
        // components still reset for the next entry.
        if (b == ';') {
            if (FColours.size() < MaxColours) {
                if (FColourSet)
                    FColours.emplace_back(QColor(FRed, FGreen, FBlue));
                else
                    FColours.emplace_back(std::nullopt); // the automatic colour
                ForgetFormats();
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
    // Inside the font table, the entry's own \fcharset or \cpg decodes the bytes of its name.
    TCodePage page = dest == TDest::FontTable ? FEntry.CodePage : CurrentCodePage();
    if (page == TCodePage::Document) page = FDocCodePage;
    char32_t c = 0;
    switch (page) {
    case TCodePage::Cp1250:
        c = Cp1250ToUnicode(b);
        break;
    case TCodePage::Symbol:
        // In a symbol font, byte 0xB7 is the bullet. Other bytes are read as Windows-1252.
        c = b == 0xB7 ? U'\u2022' : Cp1252ToUnicode(b);
        break;
    default:
        c = Cp1252ToUnicode(b);
        break;
    }
    Unit(static_cast<char16_t>(c)); // both code pages lie within 16 bits
}

// Sends one code unit either to the name of the open font-table entry (printable, not a surrogate,
// up to MaxFontNameChars) or to the text. Hidden text and the colour table drop it. A high
// surrogate waits in FPendingHigh. A low one that follows is written with it as a pair. Anything
// else first writes U+FFFD for the lone high half, and a lone low half also becomes U+FFFD.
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

// Adds a unit to the pending run and starts a new run when the format changes, until MaxRuns runs
// are inserted. After that the text keeps the run's format. A long paragraph breaks at a blank
// once it reaches MaxParagraphChars, or at twice that anywhere. It never breaks just after a high
// surrogate, so a pair stays in one block.
void TRtfReader::Emit(char16_t u) {
    const TCharState& s = State().Char;
    // Past the document's runs, the text goes on in the format it has.
    if (!FRun.isEmpty() && !(s == FRunChar) && FRuns < MaxRuns) Flush();
    // A run takes the format of its first character.
    if (FRun.isEmpty()) FRunChar = s;
    FRun += QChar(u);
    ++FParagraphChars;
    if (FParagraphChars >= MaxParagraphChars && !QChar::isHighSurrogate(u) &&
        (u == u' ' || FParagraphChars >= 2 * MaxParagraphChars))
        SplitParagraph();
}

// Inserts the pending run at the cursor in one call and counts it against MaxRuns.
void TRtfReader::Flush() {
    if (FRun.isEmpty()) return;
    FCursor.insertText(FRun, KeptCharFormat(FRunChar));
    ++FRuns;
    FRun.clear();
}

// Looks through at most 16 kept formats. When all 16 are in use, the slot FNextKeptChar % 16 is
// replaced in turn. The returned reference points into FKeptChars, so it holds only until a later
// call or ForgetFormats changes the vector.
const QTextCharFormat& TRtfReader::KeptCharFormat(const TCharState& s) {
    for (const auto& [state, format] : FKeptChars)
        if (state == s) return format;
    constexpr std::size_t Kept = 16;
    if (FKeptChars.size() < Kept) {
        FKeptChars.emplace_back(s, CharFormat(s));
        return FKeptChars.back().second;
    }
    auto& slot = FKeptChars[FNextKeptChar++ % Kept];
    slot = {s, CharFormat(s)};
    return slot.second;
}

// The same as KeptCharFormat, with four slots. Paragraph formats change less often than character
// formats.
const QTextBlockFormat& TRtfReader::KeptBlockFormat(const TParaState& p) {
    for (const auto& [state, format] : FKeptBlocks)
        if (state == p) return format;
    constexpr std::size_t Kept = 4;
    if (FKeptBlocks.size() < Kept) {
        FKeptBlocks.emplace_back(p, BlockFormat(p));
        return FKeptBlocks.back().second;
    }
    auto& slot = FKeptBlocks[FNextKeptBlock++ % Kept];
    slot = {p, BlockFormat(p)};
    return slot.second;
}

// Flushing first keeps the text written so far in the block that is ending. That block is given
// the format in force at its end only when FBlockPara shows it has another one. The new block
// starts with the same format, which FBlockPara then records.
void TRtfReader::SplitParagraph() {
    Flush();
    const TGroupState& g = State();
    const QTextBlockFormat& block = KeptBlockFormat(g.Para);
    if (FBlockPara != g.Para) FCursor.setBlockFormat(block);
    FCursor.insertBlock(block, KeptCharFormat(g.Char));
    FBlockPara = g.Para;
    FParagraphChars = 0;
}

// A high surrogate still waiting becomes U+FFFD inside the paragraph it belongs to. After
// MaxBlocks blocks, a paragraph mark is written as a line break instead.
void TRtfReader::EndParagraph() {
    if (FPendingHigh != 0) {
        FPendingHigh = 0;
        Emit(u'\uFFFD');
    }
    if (FBlocks >= MaxBlocks) {
        Emit(QChar::LineSeparator);
        return;
    }
    ++FBlocks;
    SplitParagraph();
}

} // namespace Rtf
