#include "platform/qt/RichText.h"
#include "platform/qt/RichTextReader.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A stretch of text that shares one format, read back from the QTextDocument.
struct TRun {
    QString Text;
    QTextCharFormat Format;
};

std::vector<TRun> Runs(const QTextDocument& doc) {
    std::vector<TRun> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            runs.push_back({it.fragment().text(), it.fragment().charFormat()});
    return runs;
}

const TRun* RunOf(const std::vector<TRun>& runs, const QString& text) {
    for (const TRun& r : runs)
        if (r.Text == text) return &r;
    return nullptr;
}

// The paragraphs' raw text joined by "|", so line separators, no-break spaces
// and tabs stay as they are.
QString Paragraphs(const QTextDocument& doc) {
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) out << b.text();
    return out.join('|');
}

QString Read(const std::string& rtf, bool* isRtf = nullptr) {
    QTextDocument doc;
    const bool ok = ReadRichText(rtf, doc);
    if (isRtf != nullptr) *isRtf = ok;
    return Paragraphs(doc);
}

TEST(RichText, FormattingRunsFollowTheGroups) {
    const std::string rtf =
        R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\froman Times New Roman;}})"
        R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
        R"(\fs20 plain {\b bold {\i both}} {\ul under}\ulnone  {\strike gone} \cf1 red\cf2 blue)"
        R"(\cf0  {\f1\fs32 big} {\b\plain reset}\par})";
    QTextDocument doc;
    ASSERT_TRUE(ReadRichText(rtf, doc));
    const auto runs = Runs(doc);
    EXPECT_EQ(Paragraphs(doc), "plain bold both under gone redblue big reset|");

    struct TExpect {
        const char* Text;
        bool Bold, Italic, Underline, Strike;
        double Points;
        const char* Family;
    } const cases[] = {
        {"plain ", false, false, false, false, 10, "Arial"},
        {"bold ", true, false, false, false, 10, "Arial"},
        {"both", true, true, false, false, 10, "Arial"},
        {"under", false, false, true, false, 10, "Arial"},
        {"gone", false, false, false, true, 10, "Arial"},
        {"big", false, false, false, false, 16, "Times New Roman"},
        {"reset", false, false, false, false, 12, "Arial"}, // \plain: RTF's default size and font
    };
    for (const auto& c : cases) {
        const TRun* r = RunOf(runs, c.Text);
        ASSERT_NE(r, nullptr) << c.Text;
        EXPECT_EQ(r->Format.fontWeight() == QFont::Bold, c.Bold) << c.Text;
        EXPECT_EQ(r->Format.fontItalic(), c.Italic) << c.Text;
        EXPECT_EQ(r->Format.fontUnderline(), c.Underline) << c.Text;
        EXPECT_EQ(r->Format.fontStrikeOut(), c.Strike) << c.Text;
        EXPECT_DOUBLE_EQ(r->Format.fontPointSize(), c.Points) << c.Text;
        EXPECT_EQ(r->Format.fontFamilies().toStringList().value(0), c.Family) << c.Text;
    }
    ASSERT_NE(RunOf(runs, "red"), nullptr);
    EXPECT_EQ(RunOf(runs, "red")->Format.foreground().color(), QColor(255, 0, 0));
    ASSERT_NE(RunOf(runs, "blue"), nullptr);
    EXPECT_EQ(RunOf(runs, "blue")->Format.foreground().color(), QColor(0, 0, 255));
    // \cf0 is the automatic colour: no colour of its own.
    EXPECT_FALSE(RunOf(runs, "plain ")->Format.hasProperty(QTextFormat::ForegroundBrush));
}

TEST(RichText, ParagraphsLinesTabsAndParagraphFormat) {
    const std::string rtf = R"({\rtf1 \pard\qc\sa120 Title\par)"
                            "\\pard\\li720\\fi-360 one\\line two\\tab three\\~four\\par\r\n"
                            R"(\pard\tx720\tx1440 last\
after})";
    QTextDocument doc;
    ASSERT_TRUE(ReadRichText(rtf, doc));
    EXPECT_EQ(Paragraphs(doc),
              QString("Title|one") + QChar::LineSeparator + "two\tthree" + QChar(0xA0) + "four|last|after");
    const QTextBlock title = doc.begin();
    EXPECT_EQ(int(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignHCenter));
    EXPECT_DOUBLE_EQ(title.blockFormat().bottomMargin(), 8.0); // 120 twips at 96 pixels per inch
    const QTextBlock indented = title.next();
    EXPECT_EQ(int(indented.blockFormat().alignment() & Qt::AlignHorizontal_Mask),
              int(Qt::AlignLeft)); // \pard resets
    EXPECT_DOUBLE_EQ(indented.blockFormat().leftMargin(), 48.0);
    EXPECT_DOUBLE_EQ(indented.blockFormat().textIndent(), -24.0);
    EXPECT_DOUBLE_EQ(indented.next().blockFormat().leftMargin(), 0.0);
}

// Tab stops count from the text's left edge as in RTF, and a hanging indent is
// a stop of its own: list items line up with their wrapped lines.
TEST(RichText, TabsLineUpAsInRtf) {
    const std::string rtf = R"({\rtf1 \pard\fi-360\li720\tx720 a\tab X\par)" // list item with its stop
                            R"(\pard\fi-360\li720 b\tab Y\par)"              // the hanging indent alone
                            R"(\pard\tx720\tx1440 c\tab Z\tab W\par)"        // plain stops
                            R"(\pard\li720\fi-1440 d\par})";                 // cannot start left of the text
    QTextDocument doc;
    ASSERT_TRUE(ReadRichText(rtf, doc));
    doc.setDocumentMargin(0);
    doc.setTextWidth(600);
    doc.documentLayout()->documentSize();
    // Where the character at pos of the block's first line is drawn.
    auto xOf = [](const QTextBlock& b, int pos) {
        const QTextLayout* layout = b.layout();
        return layout->position().x() + layout->lineAt(0).cursorToX(pos);
    };
    QTextBlock b = doc.begin();
    EXPECT_DOUBLE_EQ(xOf(b, 0), 24.0);
    EXPECT_DOUBLE_EQ(xOf(b, 2), 48.0);
    b = b.next();
    EXPECT_DOUBLE_EQ(xOf(b, 2), 48.0);
    b = b.next();
    EXPECT_DOUBLE_EQ(xOf(b, 2), 48.0);
    EXPECT_DOUBLE_EQ(xOf(b, 4), 96.0);
    b = b.next();
    EXPECT_DOUBLE_EQ(xOf(b, 0), 0.0);
}

TEST(RichText, BytesFollowTheCodePage) {
    struct TCase {
        const char* Name;
        std::string Rtf;
        QString Text;
    } const cases[] = {
        {"1250", R"({\rtf1\ansi\ansicpg1250 \'f5\'fb\'d5\'db\'e1})", QString::fromUtf8("őűŐŰá")},
        {"1252", R"({\rtf1\ansi\ansicpg1252 \'f5\'fb\'80\'93\'94})", QString::fromUtf8("õû€“”")},
        {"ansi without a code page is 1252", R"({\rtf1\ansi \'e9\'8a})", QString::fromUtf8("éŠ")},
        {"lower-case hex", R"({\rtf1\ansicpg1250 \'f5\'F5})", QString::fromUtf8("őő")},
        {"unknown code page reads as 1252", R"({\rtf1\ansicpg1251 \'e9})", QString::fromUtf8("é")},
        {"raw 8-bit bytes too", "{\\rtf1\\ansicpg1250 H\xF5m\xE9rs\xE9klet}",
         QString::fromUtf8("Hőmérséklet")},
        {"central European font in a western file",
         R"({\rtf1\ansicpg1252{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset238 Arial CE;}}\f0\'f5\f1\'f5})",
         QString::fromUtf8("õő")},
        {"western font in a central European file",
         R"({\rtf1\ansicpg1250{\fonttbl{\f0\fcharset238 Arial;}{\f1\fcharset0 Arial;}}\f0\'f5\f1\'f5})",
         QString::fromUtf8("őõ")},
        {"font code page", R"({\rtf1\ansicpg1252{\fonttbl{\f0\cpg1250 Arial;}}\f0\'fb})",
         QString::fromUtf8("ű")},
        {"the default font's character set", R"({\rtf1\ansicpg1252\deff1{\fonttbl{\f1\fcharset238 A;}}\'fb})",
         QString::fromUtf8("ű")},
        {"symbol font bullet", R"({\rtf1{\fonttbl{\f2\fcharset2 Symbol;}}{\f2\'b7}x})",
         QString::fromUtf8("•x")},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.Rtf), c.Text) << c.Name;
}

TEST(RichText, UnicodeCharactersSkipTheirFallback) {
    const QString smile = QString::fromUcs4(U"\U0001F600", 1);
    struct TCase {
        const char* Name;
        std::string Rtf;
        QString Text;
    } const cases[] = {
        {"one fallback character", R"({\rtf1 \u337?x})", QString::fromUtf8("őx")},
        {"the delimiter is no fallback", R"({\rtf1 \u337 ?x})", QString::fromUtf8("őx")},
        {"fallback as a code page byte", R"({\rtf1 \u337\'f5x})", QString::fromUtf8("őx")},
        {"two fallback characters", R"({\rtf1\uc2 \u337??x})", QString::fromUtf8("őx")},
        {"no fallback", R"({\rtf1\uc0 \u337 x})", QString::fromUtf8("őx")},
        {"\\uc is scoped to its group", R"({\rtf1{\uc2\u337??}\u369??})", QString::fromUtf8("őű?")},
        {"a brace ends the fallback", R"({\rtf1\uc3\u337?{x}})", QString::fromUtf8("őx")},
        {"a control word counts as one", R"({\rtf1\uc2\u337\'3f\b x})", QString::fromUtf8("őx")},
        {"negative numbers count from 65536", R"({\rtf1 \u-3855?})", QString(QChar(0xF0F1))},
        {"surrogate pair", R"({\rtf1 \u-10179?\u-8704?})", smile},
        {"lone high surrogate", R"({\rtf1 \u55357?a})",
         QString::fromUtf8("\xEF\xBF\xBD"
                           "a")},
        {"lone low surrogate", R"({\rtf1 \u56832?a})",
         QString::fromUtf8("\xEF\xBF\xBD"
                           "a")},
        {"out of range", R"({\rtf1 \u99999999999999999999?})", QString::fromUtf8("\xEF\xBF\xBD")},
        {"special characters", R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\{\}\\})",
         QString::fromUtf8("—–•‘’“”{}\\")},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.Rtf), c.Text) << c.Name;
}

TEST(RichText, SkipsWhatItDoesNotShow) {
    struct TCase {
        const char* Name;
        std::string Body;
    } const cases[] = {
        {"unknown starred destination", R"({\*\unknown hidden {nested}}Shown)"},
        {"picture", R"({\pict\wmetafile8\picw100 0123456789abcdef}Shown)"},
        {"shape picture and its fallback",
         R"({\*\shppict{\pict\pngblip 89504e47}}{\nonshppict{\pict 0102}}Shown)"},
        {"style sheet", R"({\stylesheet{\s0\fs20 Normal;}{\s1 heading 1;}}Shown)"},
        {"document information", R"({\info{\title Hidden}{\author X}{\creatim\yr2024}}Shown)"},
        {"header and footer", R"({\header head}{\footerl foot}Shown)"},
        {"field instruction, result shown", R"({\field{\*\fldinst HYPERLINK "x"}{\fldrslt Shown}})"},
        {"object with its result", R"({\object\objemb{\*\objdata 0102}{\result{\pict 00}}}Shown)"},
        {"binary data holding braces", "{\\pict\\bin6 }}}{{{}Shown"},
        {"binary data in a skipped group", "{\\*\\blob{\\bin4 }}}}}}Shown"},
        {"hidden text", R"({\v hidden}Shown)"},
        {"bullet text definitions", R"({\*\pn\pnlvlblt{\pntxtb\'b7}}Shown)"},
        {"font table panose", R"({\fonttbl{\f0{\*\panose 020b0604}Arial;}}Shown)"},
        {"deep nesting inside a skipped group", R"({\*\x{{{{{{deep}}}}}}}Shown)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read("{\\rtf1 " + c.Body + "}"), "Shown") << c.Name;
    // The font's name comes after its skipped panose group.
    QTextDocument doc;
    ASSERT_TRUE(ReadRichText(R"({\rtf1{\fonttbl{\f0{\*\panose 020b0604}Arial;}}x})", doc));
    EXPECT_EQ(Runs(doc).at(0).Format.fontFamilies().toStringList().value(0), "Arial");
    // An unknown word that is no destination is ignored, its text kept.
    EXPECT_EQ(Read(R"({\rtf1 \foo42 Shown {\bar kept}})"), "Shown kept");
    // A list item's bullet text is shown, as readers without list tables do.
    EXPECT_EQ(Read(R"({\rtf1{\fonttbl{\f1\fcharset2 Symbol;}}{\listtext\f1\'b7\tab}Item\par)"
                   R"({\pntext\f1\'b7\tab}{\*\pn\pnlvlblt{\pntxtb\'b7}}Next})"),
              QString::fromUtf8("•\tItem|•\tNext"));
}

TEST(RichText, DamagedInputShowsWhatItCan) {
    struct TCase {
        const char* Name;
        std::string Rtf;
        QString Text;
    } const cases[] = {
        {"closing braces missing", R"({\rtf1 {\b Text)", "Text"},
        {"stray closing braces end the document", R"({\rtf1 A}}}B)", "A"},
        {"unbalanced inside", R"({\rtf1 {\b A}}} B)", "A"},
        {"backslash at the end", "{\\rtf1 A\\", "A"},
        {"escape at the end", "{\\rtf1 A\\'", "A"},
        {"escape without digits", R"({\rtf1 A\'zz})", "Azz"},
        {"escape with one digit", R"({\rtf1 \'1z})", "z"}, // a control character, dropped
        {"binary count beyond the end", R"({\rtf1 A\bin999999999999 xyz})", "A"},
        {"negative binary count", R"({\rtf1 A\bin-5 B})", "AB"},
        {"overlong control word", "{\\rtf1 \\" + std::string(5000, 'p') + " A}", "A"},
        {"huge parameter", R"({\rtf1 \fs99999999999999999999999 A\li-99999999999999 B})", "AB"},
        {"font table without end", R"({\rtf1{\fonttbl{\f0 Arial)", ""},
        {"colour table overflow", "{\\rtf1{\\colortbl" + std::string(5000, ';') + "}\\cf4000 A}", "A"},
        {"control characters",
         std::string("{\\rtf1 A\0\x01\x1f"
                     "B}",
                     13),
         "AB"},
    };
    for (const auto& c : cases) {
        bool isRtf = false;
        EXPECT_EQ(Read(c.Rtf, &isRtf), c.Text) << c.Name;
        EXPECT_TRUE(isRtf) << c.Name;
    }

    // Sizes are kept within bounds.
    QTextDocument doc;
    ASSERT_TRUE(ReadRichText(R"({\rtf1 \fs99999 big\fs-4 small\fs1 tiny\li999999 \par})", doc));
    const auto runs = Runs(doc);
    ASSERT_NE(RunOf(runs, "big"), nullptr);
    EXPECT_DOUBLE_EQ(RunOf(runs, "big")->Format.fontPointSize(), 200.0);
    EXPECT_DOUBLE_EQ(RunOf(runs, "small")->Format.fontPointSize(), 12.0);
    EXPECT_DOUBLE_EQ(RunOf(runs, "tiny")->Format.fontPointSize(), 1.0);
    EXPECT_DOUBLE_EQ(doc.begin().blockFormat().leftMargin(), 864.0);
}

TEST(RichText, NestingBeyondTheLimitIsSkipped) {
    const auto nested = [](int depth) {
        return "{\\rtf1 A" + std::string(depth, '{') + "deep" + std::string(depth, '}') + "B}";
    };
    EXPECT_EQ(Read(nested(RichTextMaxDepth - 1)), "AdeepB"); // the document's group is one level
    EXPECT_EQ(Read(nested(RichTextMaxDepth)), "AB");
    EXPECT_EQ(Read(nested(100000)), "AB");
    // Formatting outside the skipped part is restored as usual.
    QTextDocument doc;
    ASSERT_TRUE(ReadRichText(
        "{\\rtf1 {\\b " + std::string(500, '{') + "\\i x" + std::string(500, '}') + "B}C}", doc));
    const auto runs = Runs(doc);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Text, "B");
    EXPECT_EQ(runs[0].Format.fontWeight(), QFont::Bold);
    EXPECT_EQ(runs[1].Text, "C");
    EXPECT_EQ(runs[1].Format.fontWeight(), QFont::Normal);
}

TEST(RichText, TellsWhetherTheTextIsRtf) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        bool Rtf;
    } const cases[] = {
        {"empty", "", false},
        {"plain text", "Help text", false},
        {"brace without rtf", "{\\rtx1 A}", false},
        {"no backslash", "{rtf1 A}", false},
        {"cut header", "{\\rt", false},
        {"rtf", "{\\rtf1 A}", true},
        {"byte order mark and blanks first", "\xEF\xBB\xBF \r\n{\\rtf1 A}", true},
    };
    for (const auto& c : cases) {
        QTextDocument doc;
        doc.setPlainText("old contents");
        EXPECT_EQ(ReadRichText(c.Bytes, doc), c.Rtf) << c.Name;
        EXPECT_EQ(doc.toPlainText(), c.Rtf ? "A" : "") << c.Name; // replaced either way
    }
}

TEST(RichText, LoadedTextIsNoEditToUndo) {
    QTextDocument doc;
    ASSERT_TRUE(doc.isUndoRedoEnabled());
    ASSERT_TRUE(ReadRichText("{\\rtf1 loaded}", doc));
    EXPECT_TRUE(doc.isUndoRedoEnabled());
    EXPECT_FALSE(doc.isUndoAvailable());
    EXPECT_EQ(doc.toPlainText(), "loaded");
}

} // namespace

namespace {

// A hostile file stays cheap and loses no text: an overlong paragraph goes on
// in new blocks from a blank, formats past the document's runs go on in the
// format before them, paragraph marks past its blocks are line breaks.
TEST(RichText, HugeParagraphsRunsAndParagraphCountsStayBounded) {
    std::string words;
    for (int i = 0; i < 1000; ++i) words += "word ";
    QTextDocument doc;
    ASSERT_TRUE(ReadRichText("{\\rtf1 " + words + "}", doc));
    // 5,000 characters: a block from the first blank past 2,000, and again.
    EXPECT_EQ(doc.blockCount(), 3);
    EXPECT_EQ(doc.toPlainText().remove(QChar::ParagraphSeparator).remove('\n'),
              QString::fromStdString(words));
    EXPECT_EQ(doc.begin().text().size(), Rtf::MaxParagraphChars);

    // No blank at all: cut at twice the length, and the text all there.
    QTextDocument solid;
    ASSERT_TRUE(ReadRichText("{\\rtf1 " + std::string(9000, 'x') + "}", solid));
    EXPECT_EQ(solid.blockCount(), 3);
    EXPECT_EQ(solid.begin().text().size(), 2 * Rtf::MaxParagraphChars);

    // Alternating bold, a paragraph each pair: runs up to the bound, the
    // rest in the last format; paragraphs up to theirs, the rest line breaks.
    std::string bold = "{\\rtf1 ";
    const std::size_t pairs = Rtf::MaxBlocks + 5000;
    for (std::size_t i = 0; i < pairs; ++i) bold += "\\b a\\b0 b\\par ";
    bold += "}";
    QTextDocument runs;
    ASSERT_TRUE(ReadRichText(bold, runs));
    EXPECT_EQ(runs.toPlainText().remove('\n').size(), static_cast<qsizetype>(2 * pairs))
        << "every letter is there";
    std::size_t fragments = 0;
    bool lineBreaks = false;
    for (QTextBlock b = runs.begin(); b.isValid(); b = b.next()) {
        lineBreaks = lineBreaks || b.text().contains(QChar::LineSeparator);
        for (auto it = b.begin(); !it.atEnd(); ++it) ++fragments;
    }
    EXPECT_LE(fragments, Rtf::MaxRuns + static_cast<std::size_t>(runs.blockCount()));
    EXPECT_LE(static_cast<std::size_t>(runs.blockCount()), Rtf::MaxBlocks + 10);
    EXPECT_TRUE(lineBreaks);
    EXPECT_EQ(runs.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

} // namespace
