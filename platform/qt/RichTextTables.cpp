// The words of the font table and the colour table, and the entries they build.
#include "platform/qt/RichTextReader.h"

#include <algorithm>

namespace Rtf {

// Handles one word inside the font table. \fN closes the open entry through CommitFont and starts
// a blank entry for font N, so the words after it fill FEntry. The function returns false only for
// TKw::Unicode; every other word, known or not, gives true.
bool TRtfReader::FontTableWord(TKw kind, int value) {
    switch (kind) {
    case TKw::Font:
        CommitFont();
        FEntryFont = value;
        FEntry = TFont{};
        FEntryOpen = true;
        return true;
    case TKw::Charset:
        // Only charset numbers 238, 0 and 2 set a code page; any other number leaves the code page
        // already set.
        if (value == 238)
            FEntry.CodePage = TCodePage::Cp1250;
        else if (value == 0)
            FEntry.CodePage = TCodePage::Cp1252;
        else if (value == 2)
            FEntry.CodePage = TCodePage::Symbol;
        return true;
    case TKw::FontCodePage:
        FEntry.CodePage = CodePageOfNumber(value);
        return true;
    case TKw::FontRoman:
        FEntry.Hint = QFont::Serif;
        return true;
    case TKw::FontSwiss:
        FEntry.Hint = QFont::SansSerif;
        return true;
    case TKw::FontModern:
        FEntry.Hint = QFont::Monospace;
        return true;
    case TKw::FontScript:
        FEntry.Hint = QFont::Cursive;
        return true;
    case TKw::FontDecor:
        FEntry.Hint = QFont::Decorative;
        return true;
    case TKw::Unicode:
        return false; // a character of the font's name
    default:
        return true;
    }
}

void TRtfReader::ColourTableWord(TKw kind, int value) {
    // Each component is held to 0..255: \red300 gives 255 and \red-5 gives 0.
    const int component = std::clamp(value, 0, 255);
    switch (kind) {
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

void TRtfReader::CommitFont() {
    // A second call without a new \fN does nothing, because the entry is closed here.
    if (!FEntryOpen) return;
    FEntryOpen = false;
    FEntry.Name = FEntry.Name.trimmed();
    // New fonts stop at MaxFonts entries, but a font number already present is still overwritten.
    // ForgetFormats runs after every close, whether the entry was kept or not.
    if (FFonts.size() < MaxFonts || FFonts.count(FEntryFont) > 0) FFonts[FEntryFont] = FEntry;
    ForgetFormats();
}

} // namespace Rtf
