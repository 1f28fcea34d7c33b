/*
 * Tests the results file in both directions: ResultsFileText lays out a title, a column heading
 * line, one line per history record and the messages as CR LF text, and ParseResultsText or
 * ReadResultsFile reads such text back into a TResultsParse. SafeResultsName and ResultsFilePath
 * turn a typed identifier into a file name within the folder. The checks compare written text to
 * the byte, count lines, re-read and re-write written files, strip each language's title prefix,
 * and confirm that malformed text is refused with the line number and what was expected there.
 */
#include "results/ResultsFile.h"

#include "platform/Clock.h"
#include "platform/NumberFormat.h"
#include "results/ResultsTexts.h"
#include "tests/support/TestFolder.h"
#include "texts/LangText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Infinities and the quiet NaN are written as "INF", "-INF" and "NAN", right-aligned in the
// ten-character field.
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The array order is the file's column order, so Reals, which lists the fields in the same order,
// gives back the array that was passed in.
THistoryRec Record(std::string time, std::array<double, 12> v) {
    THistoryRec r;
    r.TimeText = std::move(time);
    r.SourcePos = v[0];
    r.WorthBV1 = v[1];
    r.WorthBV2 = v[2];
    r.WorthMan = v[3];
    r.WorthAuto = v[4];
    r.Pump = v[5];
    r.Power = v[6];
    r.Period = v[7];
    r.TFuel = v[8];
    r.TClad = v[9];
    r.TCool = v[10];
    r.TInlet = v[11];
    return r;
}

std::array<double, 12> Reals(const THistoryRec& r) {
    return {r.SourcePos, r.WorthBV1, r.WorthBV2, r.WorthMan, r.WorthAuto, r.Pump,
            r.Power,     r.Period,   r.TFuel,    r.TClad,    r.TCool,     r.TInlet};
}

// The two column parts are joined into the single line "Time; Source; Pump; Power", as the
// expected texts below show.
const TResultsHeadings Headings{"Run of ", "Time; Source; ", "Pump; Power", "Messages:"};

// Text that does not end in CR LF fails the test, and its last piece is dropped; empty text gives
// no lines.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Each value follows "; " in ten characters: a blank or minus sign, two decimals and a three-digit
// exponent, so 37 becomes " 3.70E+001" and 123456 rounds to " 1.23E+005". An empty first message
// is left out, and every other message gets "// " in front.
TEST(ResultsFileText, LayoutToTheByte) {
    THistoryList history;
    history.push_back(Record("10:00:00", {}));
    history.push_back(
        Record("10:00:01", {37, -0.000005, 20, 1010, 0.5, 1, 1.5e5, Inf, -Inf, NaN, 123456, -20}));
    const std::string text =
        ResultsFileText(Headings, "Pelx2093_abc", history, {"", "10:00:01 - Pump on", "", "last"});
    // A single field of a zero record; the all-zero record is the time followed by twelve of
    // these.
    const std::string zeros = ";  0.00E+000";
    std::string allZeros = "10:00:00";
    for (int i = 0; i < 12; ++i) allZeros += zeros;
    EXPECT_EQ(text, "Run of Pelx2093_abc\r\n"
                    "Time; Source; Pump; Power\r\n" +
                        allZeros +
                        "\r\n"
                        "10:00:01;  3.70E+001; -5.00E-006;  2.00E+001;  1.01E+003;  5.00E-001;  1.00E+000; "
                        " 1.50E+005;        INF;       -INF;        NAN;  1.23E+005; -2.00E+001\r\n"
                        "Messages:\r\n"
                        "// 10:00:01 - Pump on\r\n"
                        "// \r\n"
                        "// last\r\n");
}

// Only an empty first message is dropped; an empty line anywhere else is still copied.
TEST(ResultsFileText, LineCountAndTheFirstMessageLine) {
    using Lines = std::vector<std::string>;
    const struct {
        Lines Messages;
        Lines Copied;
    } cases[] = {
        {{}, {}},
        {{""}, {}},                                        // the list's own empty first line
        {{"", "a"}, {"// a"}},                             //
        {{"typed"}, {"// typed"}},                         // a typed first line is kept
        {{"typed", "", "b"}, {"// typed", "// ", "// b"}}, // an empty line elsewhere is copied
        {{"", ""}, {"// "}},
    };
    for (int records : {0, 1, 3}) {
        THistoryList history(records, Record("12:00:00", {}));
        for (const auto& c : cases) {
            const Lines lines = SplitCrLf(ResultsFileText(Headings, "id", history, c.Messages));
            const std::size_t m = c.Messages.size();
            // For example, {"", "a"} has m = 2 and an empty first message, so 1 line is copied;
            // {"typed"} copies 1.
            const std::size_t copied = m == 0 ? 0 : (c.Messages[0].empty() ? m - 1 : m);
            // Title and column lines, then the records, the messages heading and the copied
            // messages: 3 records with {"typed", "", "b"} gives 2 + 3 + 1 + 3 = 9 lines.
            ASSERT_EQ(lines.size(), 2 + records + 1 + copied) << records << " records, " << m << " messages";
            EXPECT_EQ(lines[2 + records], "Messages:");
            EXPECT_EQ(Lines(lines.begin() + 3 + records, lines.end()), c.Copied);
        }
    }
}

// Every CR and every LF inside a text becomes one blank, so "a\r\nb" becomes "a  b" with two
// blanks and the file keeps one line per item.
TEST(ResultsFileText, LineBreaksInsideTextsStayOnTheirLine) {
    const std::string text = ResultsFileText(Headings, "a\r\nb", {}, {"", "one\ntwo", "x\ry"});
    EXPECT_EQ(SplitCrLf(text), (std::vector<std::string>{"Run of a  b", "Time; Source; Pump; Power",
                                                         "Messages:", "// one two", "// x y"}));
}

TEST(ResultsFileName, OnlySafeNamesInTheFolder) {
    // e300 is "a" followed by 300 two-byte characters, 601 bytes in all.
    const std::string e300 = [] {
        std::string s = "a";
        for (int i = 0; i < 300; ++i) s += "\xC3\xA9"; // e acute, two bytes
        return s;
    }();
    const struct {
        std::string Identifier;
        std::string Name;
    } cases[] = {
        {"Pelx2093_", "Pelx2093_"},
        {"Pelx2093_Kiss Anna", "Pelx2093_Kiss Anna"},
        {"Pelx2093_J\xC3\xB3zsi", "Pelx2093_J\xC3\xB3zsi"},
        {"Pelx2093_../../etc/passwd", "Pelx2093_____etc_passwd"},
        {"a\\b", "a_b"},
        {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {"tab\there\x7F\n", "tab_here__"},
        {std::string("nul\0x", 5), "nul_x"},
        {"...", "_."},
        {"....", "__"},
        {"a.b", "a.b"},
        {".", "."},
        {"", "_"},
        {std::string(251, 'x'), std::string(251, 'x')}, // 255 bytes with ".txt"
        {std::string(252, 'x'), std::string(250, 'x') + "_"},
        // Cut on a character boundary: byte 250 is the second byte of a character.
        {e300, e300.substr(0, 249) + "_"},
    };
    for (const auto& c : cases) {
        const std::string name = SafeResultsName(c.Identifier);
        EXPECT_EQ(name, c.Name) << c.Identifier;
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_LE(name.size() + 4, 255u);
    }
    // The folder is used as given, ahead of the made-safe name and ".txt".
    EXPECT_EQ(ResultsFilePath("/opt/desk/", "Pelx2093_a/b"), "/opt/desk/Pelx2093_a_b.txt");
    EXPECT_EQ(ResultsFilePath("/opt/desk/", "Pelx2093_"), "/opt/desk/Pelx2093_.txt");
}

// Values over the whole range of doubles, signs and specials included.
THistoryList VariedHistory(int n) {
    THistoryList history;
    std::uint64_t seed = 12345;
    // A 64-bit linear congruential step that wraps modulo 2^64; the top 53 bits are returned, so
    // the same 500 records come back on every run.
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 11;
    };
    // This list holds a subnormal value, a value close to the largest double and two values that
    // fall halfway between neighbours of the two-decimal format.
    const double specials[] = {0.0, -0.0, Inf, -Inf, NaN, 1e-310, -1.7e308, 9.995, 0.0009995};
    for (int i = 0; i < n; ++i) {
        std::array<double, 12> v{};
        for (double& x : v) {
            const std::uint64_t r = next();
            // About one value in seven is taken from the specials; r / 7 picks which one.
            if (r % 7 == 0) {
                x = specials[r / 7 % std::size(specials)];
            } else {
                // The mantissa runs from 0 to 999.999 and is scaled by 10^-20 to 10^19, and the
                // lowest bit gives the sign.
                const double mantissa = static_cast<double>(r % 1000000) / 1000.0;
                x = (r & 1 ? -1.0 : 1.0) * mantissa * std::pow(10.0, static_cast<int>(r / 1000000 % 40) - 20);
            }
        }
        // The first record is at 36,000,000 ms, which is 10 hours, and each record after it is one
        // second later.
        history.push_back(Record(TimeOfDayText(36000000LL + i * 1000LL), v));
    }
    return history;
}

// Values keep only three significant digits in the file, so each read value is compared through
// FormatE10_3 and not as a double, with NaN checked on its own. The message "// typed" is written
// as "// // typed" and read back with only the leading "// " removed.
TEST(ResultsFileRead, ReadsBackWhatWasWritten) {
    const THistoryList history = VariedHistory(500);
    const std::vector<std::string> messages = {"", "10:00:00 - SCRAM; period", "// typed", "",
                                               "\xC3\xBCzenet"};
    const std::string text = ResultsFileText(Headings, "Pelx2093_x", history, messages);
    const TResultsParse r = ParseResultsText(text, {"Run of "});
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.File.Title, "Run of ");
    EXPECT_EQ(r.File.Identifier, "Pelx2093_x");
    EXPECT_EQ(r.File.Columns, "Time; Source; Pump; Power");
    EXPECT_EQ(r.File.MessagesHeading, "Messages:");
    EXPECT_EQ(r.File.Messages, std::vector<std::string>(messages.begin() + 1, messages.end()));
    ASSERT_EQ(r.File.Records.size(), history.size());
    for (std::size_t i = 0; i < history.size(); ++i) {
        EXPECT_EQ(r.File.Records[i].TimeText, history[i].TimeText);
        const auto written = Reals(history[i]), read = Reals(r.File.Records[i]);
        for (int k = 0; k < 12; ++k) {
            // What was read is what the text says: it formats to the same text.
            EXPECT_EQ(FormatE10_3(read[k]), FormatE10_3(written[k])) << "record " << i << " field " << k;
            EXPECT_EQ(std::isnan(read[k]), std::isnan(written[k]));
        }
    }
    // Written again, the file is the same to the byte (the empty first line
    // that the list starts with is the one line not in the file).
    std::vector<std::string> again = r.File.Messages;
    // The empty first line is put back so that the second write drops it again, as the first write
    // did.
    again.insert(again.begin(), "");
    EXPECT_EQ(ResultsFileText(Headings, r.File.Identifier, r.File.Records, again), text);
}

// Values that already have three significant digits and a representable exponent come back as
// exactly the same doubles, including -1e-300 and 4.56e12.
TEST(ResultsFileRead, ThreeDigitValuesComeBackExactly) {
    const std::array<double, 12> v = {37,    -0.000005, 20,   1010, 0.5,     1,
                                      1.5e5, 0,         25.3, 99.9, -1e-300, 4.56e12};
    // No title prefixes are given: the title line is read entirely as the identifier, and the
    // records are still read.
    const TResultsParse r = ParseResultsText(ResultsFileText(Headings, "id", {Record("1", v)}, {}), {});
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_EQ(r.File.Records.size(), 1u);
    EXPECT_EQ(Reals(r.File.Records[0]), v);
}

// Both languages' title prefixes are passed on every parse, so each file must have its own
// language's prefix found and stripped.
TEST(ResultsFileRead, TitlePrefixOfEachShippedLanguage) {
    std::vector<std::string> prefixes;
    for (const char* language : {"English", "Magyar"}) {
        LangFileName = std::string(REACTOR_BIN_DIR) + "/Languages/" + language + ".ini";
        DiscardLangIni();
        prefixes.push_back(LangText(TextResultsTitle));
    }
    for (const char* language : {"English", "Magyar"}) {
        LangFileName = std::string(REACTOR_BIN_DIR) + "/Languages/" + language + ".ini";
        DiscardLangIni();
        const TResultsHeadings h = ResultsHeadingsFromLanguage();
        ASSERT_NE(h.Title, "None") << language;
        const std::string text = ResultsFileText(h, "Pelx2093_Anna", VariedHistory(3), {"", "a"});
        const TResultsParse r = ParseResultsText(text, prefixes);
        ASSERT_TRUE(r.Ok) << language << ": " << r.Error;
        EXPECT_EQ(r.File.Title, h.Title);
        EXPECT_EQ(r.File.Identifier, "Pelx2093_Anna");
        EXPECT_EQ(r.File.Records.size(), 3u);
        EXPECT_EQ(r.File.MessagesHeading, h.Messages);
    }
    // Clears the language file so that later tests do not read these texts.
    LangFileName.clear();
    DiscardLangIni();

    // The longest prefix that matches is taken off; with none, the whole line is the identifier.
    const std::string text = "Run of operator X\r\nC\r\nM\r\n";
    // Both prefixes match; the longer one is stripped, which leaves "X".
    EXPECT_EQ(ParseResultsText(text, {"Run of ", "Run of operator "}).File.Identifier, "X");
    EXPECT_EQ(ParseResultsText(text, {"Other "}).File.Identifier, "Run of operator X");
    // With no prefix matching, the title is empty.
    EXPECT_EQ(ParseResultsText(text, {"Other "}).File.Title, "");
}

TEST(ResultsFileRead, LfLineEndsAreReadToo) {
    std::string record = "1";
    for (int i = 0; i < 12; ++i) record += ";  1.00E+000";
    // LF-only line ends are read the same way as CR LF.
    const TResultsParse ok = ParseResultsText("T id\nC\n" + record + "\nM\n// a\n", {"T "});
    ASSERT_TRUE(ok.Ok) << ok.Error;
    EXPECT_EQ(ok.File.Records.size(), 1u);
    EXPECT_EQ(ok.File.Messages, std::vector<std::string>{"a"});
}

TEST(ResultsFileRead, RefusesWhatBreaksTheLayout) {
    std::string good = "10:00:00";
    for (int i = 0; i < 12; ++i) good += ";  1.00E+000";
    // Eleven good fields, then the given text as the twelfth field after "; ".
    auto withField = [](const std::string& field) {
        std::string line = "10:00:00";
        for (int i = 0; i < 11; ++i) line += ";  1.00E+000";
        return line + "; " + field;
    };
    const std::string head = "T\r\nC\r\n";
    const struct {
        std::string Text;
        int Line;
        const char* Expected;
    } cases[] = {
        {"", 1, "the title line"},
        {"T\r\n", 2, "the column headings"},
        {head, 3, "the messages heading"},
        {head + good + "\r\n", 4, "the messages heading"},
        {head + "M", 3, "cut short"},
        {head + "M\r\n// a\r\n// b", 5, "cut short"},
        {head + "M\r\n// a\r\nb\r\n", 5, "a message line beginning with \"// \""},
        {head + "M\r\n//a\r\n", 4, "a message line"},
        {head + good + "; \r\nM\r\n", 3, "a record"},                           // nothing after the last
        {head + good.substr(0, good.size() - 12) + "\r\nM\r\n", 3, "a record"}, // eleven numbers
        {head + good + "\r\n" + withField(" 1.00e+000") + "\r\nM\r\n", 4, "a record"},
        {head + withField("1.00E+000") + "\r\nM\r\n", 3, "a record"},  // nine wide
        {head + withField(" 1.00E+01 ") + "\r\nM\r\n", 3, "a record"}, // two exponent digits
        {head + withField("  1.0E+001") + "\r\nM\r\n", 3, "a record"}, // one decimal
        {head + withField("       inf") + "\r\nM\r\n", 3, "a record"},
        {head + withField("          ") + "\r\nM\r\n", 3, "a record"},
        {head + withField(" 1,00E+000") + "\r\nM\r\n", 3, "a record"},
        {head + withField("+1.00E+000") + "\r\nM\r\n", 3, "a record"},
        {head + "10:00:00;  1.00E+000;  2.00E+000\r\nM\r\n", 3, "a record"},
    };
    for (const auto& c : cases) {
        const TResultsParse r = ParseResultsText(c.Text, {});
        EXPECT_FALSE(r.Ok) << c.Text;
        EXPECT_EQ(r.Line, c.Line) << c.Text;
        EXPECT_NE(r.Expected.find(c.Expected), std::string::npos) << r.Expected;
        EXPECT_EQ(r.Error, "line " + std::to_string(c.Line) + ": expected " + r.Expected);
    }
    // The well-formed neighbours of those cases are read.
    for (const char* field : {" 1.00E+000", "-1.00E-300", "      -INF", "       NAN"}) {
        const TResultsParse r = ParseResultsText(head + withField(field) + "\r\nM\r\n", {});
        EXPECT_TRUE(r.Ok) << field << ": " << r.Error;
    }
}

TEST(ResultsFileRead, FileThatCannotBeRead) {
    TTestFolder dir;
    const TResultsParse missing = ReadResultsFile(dir.Dir() + "none.txt", {});
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Line, 0);
    EXPECT_NE(missing.Error.find("none.txt"), std::string::npos) << missing.Error;
    dir.Write("run.txt", ResultsFileText(Headings, "me", VariedHistory(2), {}));
    const TResultsParse read = ReadResultsFile(dir.Dir() + "run.txt", {"Run of "});
    ASSERT_TRUE(read.Ok) << read.Error;
    EXPECT_EQ(read.File.Identifier, "me");
    EXPECT_EQ(read.File.Records.size(), 2u);
}

} // namespace
