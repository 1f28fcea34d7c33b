/*
 * Builds the table of known control words once, on the first call, and hands back the same map
 * every time after. Most words map to their own kind. Groups of words with one effect share a
 * kind, such as the underline styles or par, sect, page and column. The destinations whose
 * contents are never shown come from one blank-separated list. The keys are string_views into
 * string literals, which last for the whole program, so the map holds no copies of the letters.
 */
#include "platform/qt/RichTextKeywords.h"

#include <algorithm>
#include <vector>

namespace Rtf {

namespace {

// Destinations whose contents are never shown. The bullet and number texts
// of lists (pntext, listtext) are shown: this reader has no list tables.
constexpr std::string_view SkippedDestinations =
    "stylesheet info pict object objdata header headerl headerr headerf footer footerl footerr footerf "
    "footnote annotation atnid atnauthor fldinst datafield themedata listtable listoverridetable rsidtbl "
    "generator xmlnstbl revtbl filetbl pgdsctbl private bkmkstart bkmkend ftnsep ftnsepc ftncn aftnsep "
    "aftnsepc aftncn pn xe tc txe rxe template userprops docvar nonshppict shppict shp do upr latentstyles "
    "colorschememapping datastore mmathPr";

// Splits text at single blanks and drops the empty pieces that repeated blanks leave. For example,
// "a  b" gives "a", then an empty piece that is dropped, then "b".
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    while (!text.empty()) {
        // find gives npos when no blank is left, so min makes the last word run to the end of the
        // text.
        const std::size_t end = std::min(text.find(' '), text.size());
        if (end > 0) words.push_back(text.substr(0, end));
        // Past the last word, end + 1 would overrun the text; min removes only what is there.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return words;
}

} // namespace

const std::unordered_map<std::string_view, TKeyword>& Keywords() {
    // A function-local static is initialised once, even when the first calls come from several
    // threads.
    static const std::unordered_map<std::string_view, TKeyword> table = [] {
        std::unordered_map<std::string_view, TKeyword> t;
        t["fonttbl"] = {TKw::FontTable};
        t["colortbl"] = {TKw::ColourTable};
        // Each listed destination is skipped whole by the reader, nested groups included.
        for (std::string_view d : Words(SkippedDestinations)) t[d] = {TKw::SkipDest};
        t["rtf"] = {TKw::Rtf};
        t["ansi"] = {TKw::Ansi};
        // These character sets are known words, so the reader does not treat them as unknown, but
        // TextWord does nothing with them.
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
        // All four end a paragraph in the text; the reader makes no section, page or column breaks
        // of its own.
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
        // Each of these words carries the UTF-16 code unit that TextWord passes to Unit.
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
        // The reader uses the word's number to skip that many raw bytes, which are no text.
        t["bin"] = {TKw::Binary};
        return t;
    }();
    return table;
}

} // namespace Rtf
