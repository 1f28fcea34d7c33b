// The lab file: what is written reads back the same, and junk is refused
// with its line and the reason.

#include "lab/LabFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Builds a file with every kind of line: two rho lines (one without a power), a rod curve on index
// 2, two readings and a drop with three ticks. Values such as 1.9 / 3 and 1e-3 / 7 have no short
// decimal form, so reading them back equal shows the text keeps every bit.
TLabFile Sample() {
    TLabFile file;
    file.DataSet = 2;
    file.Generation = 1e-4;
    // The second rho line has no power, so it is written with an empty last field, as the text
    // check below shows.
    file.Rho = {{"10:00:00", -0.39, 1e-3 / 7}, {"10:00:01", 0.1 / 3, std::nullopt}};
    // Only rod 2 is set; the other rods keep the values they start with, which the written text
    // shows as SR1 at 2.3 and AUTO at 0.8, both over 100..500.
    file.Rods[2] = TLabRodCurve{1.9 / 3, 120, 480};
    TLabReading first;
    first.Time = "10:05:00";
    first.Positions = {600, 600, 310, 0};
    first.Power = 0.123456789;
    first.AverageSeconds = 10;
    // The quotes and the comma force a quoted field with each quote doubled, checked in the
    // written text below.
    first.Note = "after \"step\", 2";
    TLabReading second = first;
    second.Time = "10:09:59";
    second.Period = 98.7;
    second.Rho = 0.0951;
    // The CR LF inside the note cannot stay on one line; each of the two characters is read back
    // as a space, and the spaces at both ends are kept.
    second.Note = " padded\r\nline ";
    file.Readings = {first, second};
    // Rod index 1 is written as SR2; the tick times rise strictly, which the parser requires.
    file.Drops = {
        TLabDrop{"10:20:00", 1, 600, {{0, 0.07, 5e-4}, {0.1, 0.07 / 3, -2.5 / 3}, {60, 1e-3 / 3, -2.5}}}};
    return file;
}

TEST(LabFile, ReadsBackWhatItWrites) {
    const TLabFile file = Sample();
    const std::string text = LabFileText(file);
    // The head of the file comes in a fixed order: version, delayed-neutron data set and
    // generation time, then the rod lines.
    EXPECT_TRUE(text.starts_with("lab file,2\r\ndelayed neutrons,2,1e-04\r\nrod,SR1,2.3,100,500\r\n"));
    // Powers and reactivities are written with enough digits to read back exactly, so 1e-3 / 7
    // needs 17 significant digits here.
    EXPECT_NE(text.find("\r\nrod,AUTO,0.8,100,500\r\nrho,10:00:00,-0.39,0.00014285714285714287\r\n"
                        "rho,10:00:01,0.03333333333333333,\r\n"),
              std::string::npos);
    EXPECT_NE(text.find(",\"after \"\"step\"\", 2\"\r\n"), std::string::npos);
    const TLabParse parse = ParseLabText(text);
    ASSERT_TRUE(parse.Ok) << parse.Error;
    EXPECT_EQ(parse.File.DataSet, 2);
    EXPECT_EQ(parse.File.Generation, 1e-4);
    ASSERT_EQ(parse.File.Rho.size(), 2u);
    EXPECT_EQ(parse.File.Rho[1].Rho, 0.1 / 3); // to the last bit
    EXPECT_EQ(parse.File.Rho[0].Power, 1e-3 / 7);
    EXPECT_FALSE(parse.File.Rho[1].Power.has_value());
    // Sample never sets a version; the writer always writes version 2, so that is what reads back.
    EXPECT_EQ(parse.File.Version, 2);
    EXPECT_EQ(parse.File.Rods[2].Full, 1.9 / 3);
    EXPECT_EQ(parse.File.Rods[2].From, 120);
    // 300 lies midway between From 120 and To 480, where the curve gives half the full worth.
    EXPECT_EQ(parse.File.Rods[2].InsertedWorth(300), 1.9 / 3 / 2);
    // Rod 3 was never set in Sample, yet its value still survives the write and the read.
    EXPECT_EQ(parse.File.Rods[3].Full, 0.8);
    ASSERT_EQ(parse.File.Readings.size(), 2u);
    const TLabReading& a = parse.File.Readings[0];
    EXPECT_EQ(a.Positions, (std::array<int, 4>{600, 600, 310, 0}));
    EXPECT_EQ(a.Power, 0.123456789);
    EXPECT_FALSE(a.Period.has_value());
    EXPECT_EQ(a.Note, "after \"step\", 2");
    const TLabReading& b = parse.File.Readings[1];
    EXPECT_EQ(b.Period.value(), 98.7);
    EXPECT_EQ(b.Rho.value(), 0.0951);
    EXPECT_EQ(b.Note, " padded  line ");
    // Drop ticks follow their drop line directly, and small values are written in exponent form.
    EXPECT_NE(text.find("\r\ndrop,10:20:00,SR2,600\r\ntick,0,0.07,5e-04\r\ntick,0.1,"), std::string::npos);
    ASSERT_EQ(parse.File.Drops.size(), 1u);
    const TLabDrop& d = parse.File.Drops[0];
    EXPECT_EQ(d.Time, "10:20:00");
    EXPECT_EQ(d.Rod, 1);
    EXPECT_EQ(d.From, 600);
    ASSERT_EQ(d.Ticks.size(), 3u);
    EXPECT_EQ(d.Ticks[1].Time, 0.1);
    EXPECT_EQ(d.Ticks[1].Power, 0.07 / 3);
    EXPECT_EQ(d.Ticks[1].Rho, -2.5 / 3);
    EXPECT_EQ(d.Ticks[2].Time, 60);
    // LF line ends and a byte order mark read the same.
    std::string lf;
    // Strips every CR so that only LF line ends remain.
    for (char c : text)
        if (c != '\r') lf += c;
    // The three bytes in front are the UTF-8 byte order mark.
    EXPECT_TRUE(ParseLabText("\xEF\xBB\xBF" + lf).Ok);
}

// A version 1 file (rho lines without the power, no rod lines) reads as
// before, with the desk's rods.
TEST(LabFile, ReadsVersionOne) {
    // Version 1 rho lines have three fields and there are no rod lines; the reading's period and
    // rho stay empty.
    const TLabParse parse = ParseLabText("lab file,1\r\ndelayed neutrons,1,7.5e-05\r\nrho,10:00:00,0.25\r\n"
                                         "reading,10:00:00,600,600,458,0,0.069,10,,,critical\r\n");
    ASSERT_TRUE(parse.Ok) << parse.Error;
    EXPECT_EQ(parse.File.Version, 1);
    ASSERT_EQ(parse.File.Rho.size(), 1u);
    EXPECT_EQ(parse.File.Rho[0].Rho, 0.25);
    EXPECT_FALSE(parse.File.Rho[0].Power.has_value());
    // Without rod lines, each of the four rods takes the desk's curve over 100..500.
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(parse.File.Rods[k].Full, DeskRodCurves[k].Full);
        EXPECT_EQ(parse.File.Rods[k].From, 100);
        EXPECT_EQ(parse.File.Rods[k].To, 500);
    }
    // The lines of version 2 are not version 1's.
    EXPECT_FALSE(ParseLabText("lab file,1\r\nrho,10:00:00,0.25,1\r\n").Ok);
    // A rod line is refused under version 1, just as the four-field rho line above is.
    EXPECT_FALSE(ParseLabText("lab file,1\r\nrod,MAN,1.9,100,500\r\n").Ok);
}

TEST(LabFile, RefusesJunkWithItsLineAndReason) {
    struct TJunk {
        std::string Text;
        int Line;
        std::string Why;
    };
    // Drop and tick lines are known only to version 2, so under head a drop line is an unknown
    // kind.
    const std::string head = "lab file,1\r\n", two = "lab file,2\r\n";
    // 3 << 20 is 3 MiB of 'x', far longer than any error message may quote.
    const std::string longToken(3 << 20, 'x');
    // Each case holds the text, the line the error must name, and a piece the message must
    // contain.
    const TJunk cases[] = {
        {"", 1, "empty"},
        {"lab file,3\r\n", 1, "not a lab file"},
        {std::string("\xFF\xFEl\0a\0b\0", 8), 1, "UTF-16"},
        {std::string("l\0a\0b\0 \0f\0", 10), 1, "UTF-16"},
        {"lab file,2\rrho,10:00:00,0.1,1\r", 1, "CR alone"},
        {two + "rho,10:00:00,0.1,1\rrho,10:00:01,0.1,1\r\n", 2, "CR inside"},
        {two + "rho,10:00:00,0.1\r\n", 2, "4 fields"},
        {two + "rho,10:00:00,0.1,-1\r\n", 2, "negative"},
        {two + "rod,MAN,1.9,100\r\n", 2, "5 fields"},
        {two + "rod,BV1,1.9,100,500\r\n", 2, "SR1, SR2, MAN or AUTO"},
        {two + "rod,MAN,1.9,500,100\r\n", 2, "start below"},
        {two + "rod,MAN,-1,100,500\r\n", 2, "negative"},
        {two + "rod,MAN,1.9,100,500\r\nrod,MAN,1.9,100,500\r\n", 3, "second rod"},
        {"Training reactor run\r\n", 1, "not a lab file"},
        {two + "tick,0,1,0\r\n", 2, "before any drop"},
        {two + "drop,10:00:00,SR1\r\n", 2, "4 fields"},
        {two + "drop,10:00:00,BV1,600\r\n", 2, "SR1, SR2, MAN or AUTO"},
        {two + "drop,10:00:00,SR1,601\r\n", 2, "0..600"},
        {two + "drop,10:00:00,SR1,600\r\ntick,0,1,0\r\ntick,0,1,0\r\n", 4, "not after"},
        {two + "drop,10:00:00,SR1,600\r\ntick,-0.1,1,0\r\n", 3, "not after"},
        {two + "drop,10:00:00,SR1,600\r\ntick,0,-1,0\r\n", 3, "negative"},
        {head + "drop,10:00:00,SR1,600\r\n", 2, "unknown kind"},
        {head + "rho,10:00:00,0.1", 2, "cut short"},
        {head + "rho,10:00:00\r\n", 2, "3 fields"},
        {head + "rho,10:0:00,0.1\r\n", 2, "hh:mm:ss"},
        {head + "rho,24:00:00,0.1\r\n", 2, "hh:mm:ss"},
        {head + "rho,10:00:00,0,1\r\n", 2, "3 fields"},
        {head + "rho,10:00:00,1e999\r\n", 2, "not a number"},
        {head + "rho,10:00:00,nan\r\n", 2, "not a number"},
        {head + "delayed neutrons,4,7.5e-05\r\n", 2, "1, 2 or 3"},
        {head + "delayed neutrons,1,0\r\n", 2, "positive"},
        {head + "delayed neutrons,1,7.5e-05\r\ndelayed neutrons,1,7.5e-05\r\n", 3, "second"},
        {head + "reading,10:00:00,1,2,3,4,0.5,10,,,\"open\r\n", 2, "not closed"},
        {head + "reading,10:00:00,1,2,3,4,0.5,10,,,a\"b\r\n", 2, "quote inside"},
        {head + "reading,10:00:00,1,2,3.5,4,0.5,10,,,\r\n", 2, "MAN position"},
        {head + "reading,10:00:00,1,2,3,4,0.5,10,x,,\r\n", 2, "period"},
        {head + "\r\n", 2, "unknown kind"},
        {head + "rods,1\r\n", 2, "unknown kind"},
        // However long what is wrong, at most 80 characters of it are quoted.
        {head + longToken + "\r\n", 2, "unknown kind of line \"" + longToken.substr(0, 80) + "...\""},
        {longToken + "\r\n", 1, "not \"" + longToken.substr(0, 80) + "...\""},
        {head + "rho,10:00:00," + longToken + "\r\n", 2, "\"" + longToken.substr(0, 80) + "...\" is not"},
        {head + "rho," + longToken + ",1\r\n", 2, "\"" + longToken.substr(0, 80) + "...\" is not hh:mm:ss"},
    };
    for (const TJunk& junk : cases) {
        const TLabParse parse = ParseLabText(junk.Text);
        // Even for the 3 MiB token the message stays under 200 characters, because at most 80
        // characters are quoted, followed by "...".
        EXPECT_LT(parse.Error.size(), 200u) << junk.Why;
        EXPECT_FALSE(parse.Ok) << junk.Text;
        EXPECT_EQ(parse.Line, junk.Line) << junk.Text;
        EXPECT_NE(parse.Error.find(junk.Why), std::string::npos) << parse.Error;
        // Every message begins with "line N: ", N being the same line that is reported in Line.
        EXPECT_TRUE(parse.Error.starts_with("line " + std::to_string(junk.Line) + ": ")) << parse.Error;
    }
}

TEST(LabFile, ReadsRegularFilesOnlyAndNamesThemBesideTheResults) {
    // The .txt ending becomes _lab.csv; a name with no extension just gets _lab.csv added.
    EXPECT_EQ(LabFilePath("/x/Pelx2093.txt"), "/x/Pelx2093_lab.csv");
    EXPECT_EQ(LabFilePath("/x/Pelx2093(2).txt"), "/x/Pelx2093(2)_lab.csv");
    EXPECT_EQ(LabFilePath("run"), "run_lab.csv");
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lab_file_test";
    std::filesystem::remove_all(dir);
    // A directory with a lab file's name, so that a path which exists but is no regular file is
    // refused.
    std::filesystem::create_directories(dir / "folder_lab.csv");
    const std::string path = (dir / "a_lab.csv").string();
    ASSERT_TRUE(WriteLabFile(path, Sample()).Ok);
    const TLabParse read = ReadLabFile(path);
    ASSERT_TRUE(read.Ok) << read.Error;
    EXPECT_EQ(read.File.Readings.size(), 2u);
    EXPECT_NE(ReadLabFile((dir / "folder_lab.csv").string()).Error.find("not a regular file"),
              std::string::npos);
    EXPECT_NE(ReadLabFile((dir / "none.csv").string()).Error.find("no such file"), std::string::npos);
    // /dev/null exists but is a device, not a regular file.
    EXPECT_FALSE(ReadLabFile("/dev/null").Ok);
    {
        std::ofstream big(dir / "big_lab.csv", std::ios::binary);
        // Seeking to MaxLabFileBytes and writing one byte makes the file exactly one byte over the
        // limit; the block closes the stream before it is read.
        big.seekp(static_cast<std::streamoff>(MaxLabFileBytes));
        big.put('\n');
    }
    EXPECT_NE(ReadLabFile((dir / "big_lab.csv").string()).Error.find("larger than"), std::string::npos);
    const TLabParse junk = ReadLabFile((dir / "big_lab.csv").string());
    EXPECT_EQ(junk.Line, 0);
    std::filesystem::remove_all(dir);
}

} // namespace
