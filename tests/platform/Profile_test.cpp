/*
 * Tests TProfile, a reader of INI-style files. It matches sections and keys without regard to
 * case, trims and unquotes values, and returns the caller's default for anything missing. The file
 * is read once, at the first lookup, and later changes to it are not seen. Long values are cut by
 * characters, not bytes. CR-only lines, UTF-16 and UTF-8 with a byte-order mark, and Windows-1250
 * bytes all come out as UTF-8. Each test writes its files through the fixture's TTestFolder.
 */
#include "platform/Profile.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test writes its files into a folder of its own, removed afterwards.
class ProfileTest : public ::testing::Test {
protected:
    // Returns the path of the file it wrote, so a call can be passed straight to the TProfile
    // constructor.
    std::string Write(const std::string& name, const std::string& bytes) { return Folder.Write(name, bytes); }

    TTestFolder Folder;
    // Dir refers into Folder, so it must be declared after Folder: members are initialised in
    // declaration order.
    const fs::path& Dir = Folder.Path;
};

TEST_F(ProfileTest, ValueRules) {
    // Cases covered: a key above the first section, a duplicate S0001 (the first occurrence wins),
    // a line with no "=" (ignored), and a second "[ General ]" block. The trimmed brackets make
    // that block add its keys to the same section.
    const std::string file = Write("rules.ini", "; a comment line\r\n"
                                                "S0001=before any section\r\n"
                                                "[Other]\r\n"
                                                "S0001=other section\r\n"
                                                "[GENERAL]\r\n"
                                                "s0001=  Hello world  \r\n"
                                                "S0002=\"  quoted  \"\r\n"
                                                "S0003='single'\r\n"
                                                "S0004=\"unbalanced\r\n"
                                                "S0005=\r\n"
                                                " S0006 = spaced key\r\n"
                                                "S0001=second occurrence\r\n"
                                                "S0007=\"\r\n"
                                                "S0008=a=b\r\n"
                                                "S0009=\"\"\r\n"
                                                "\tS0010\t=\ttabbed\t\r\n"
                                                "S0011=\"mixed'\r\n"
                                                "no equals sign here\r\n"
                                                "[ General ]\n"
                                                "S0012=second block, unix line end\n");
    TProfile ini(file);
    struct TCase {
        const char* Section;
        const char* Key;
        const char* Expected;
    };
    // S0004, S0007 and S0011 keep their quote marks, because the quotes are unpaired or do not
    // match. S0008 splits only at the first "=". S0009 is a quoted empty value.
    const TCase cases[] = {
        {"General", "S0001", "Hello world"}, // blanks dropped, key case ignored
        {"general", "s0001", "Hello world"}, // section case ignored
        {"General", "S0002", "  quoted  "},  // quotes keep the blanks and go
        {"General", "S0003", "single"},
        {"General", "S0004", "\"unbalanced"},
        {"General", "S0005", ""}, // nothing after "=": empty text
        {"General", "S0006", "spaced key"},
        {"General", "S0007", "\""},
        {"General", "S0008", "a=b"},
        {"General", "S0009", ""},
        {"General", "S0010", "tabbed"},
        {"General", "S0011", "\"mixed'"},
        {"General", "S0012", "second block, unix line end"},
        {"General", "S0099", "None"}, // missing key: the default
        {"Other", "S0001", "other section"},
        {"Missing", "S0001", "None"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, "None"), c.Expected) << c.Section << "/" << c.Key;
    // Twelve distinct names: S0001 to S0012. The repeated S0001 is counted once, and the line
    // without "=" is not counted.
    EXPECT_EQ(ini.Keys("general").size(), 12u);
    // Keys come in order of first appearance, spelled as they were first written.
    EXPECT_EQ(ini.Keys("General").front(), "s0001");
}

// The file may be missing when the reader is built. Nothing is read until ReadString, and after
// that a rewrite of the file is not seen.
TEST_F(ProfileTest, ReadsTheFileOnceAtTheFirstLookup) {
    const std::string file = (Dir / "late.ini").string();
    TProfile ini(file);
    EXPECT_FALSE(ini.Loaded());
    Write("late.ini", "[General]\nS0001=first\n"); // written after the reader was made
    EXPECT_EQ(ini.ReadString("General", "S0001", "None"), "first");
    EXPECT_TRUE(ini.Loaded());
    Write("late.ini", "[General]\nS0001=changed\n");
    EXPECT_EQ(ini.ReadString("General", "S0001", "None"), "first");
}

TEST_F(ProfileTest, MissingOrUnreadableFileGivesDefaults) {
    TProfile missing((Dir / "absent.ini").string());
    EXPECT_EQ(missing.ReadString("General", "S0001", "None"), "None");
    // A folder can be opened by name but not read as a file. It gives the default value and no
    // keys.
    TProfile folder(Dir.string()); // a folder, not a file
    EXPECT_EQ(folder.ReadString("General", "S0001", "dflt"), "dflt");
    EXPECT_TRUE(folder.Keys("General").empty());
}

// The expectations treat 2047 as the limit. A is cut to 2047 bytes, while B keeps 2047 two-byte
// characters, 4094 bytes. C, exactly MaxValueChars long, stays whole. D is unquoted first and then
// cut the same way as A.
TEST_F(ProfileTest, LongValuesAreCutToTheLimitInCharacters) {
    const std::string ascii(3000, 'x');
    std::string accented; // 3000 times "ő", two bytes each
    for (int i = 0; i < 3000; ++i) accented += "\xC5\x91";
    const std::string exact(TProfile::MaxValueChars, 'y');
    TProfile ini(Write("long.ini", "[General]\nA=" + ascii + "\nB=" + accented + "\nC=" + exact + "\nD=\"" +
                                       ascii + "\"\n"));
    EXPECT_EQ(ini.ReadString("General", "A", ""), ascii.substr(0, 2047));
    EXPECT_EQ(ini.ReadString("General", "B", ""), accented.substr(0, 2 * 2047));
    EXPECT_EQ(ini.ReadString("General", "C", ""), exact);
    EXPECT_EQ(ini.ReadString("General", "D", ""), ascii.substr(0, 2047));
}

// What Notepad writes: CR-only lines, "Unicode" (UTF-16 with its mark) and
// UTF-8 with a mark are all the same file.
TEST_F(ProfileTest, ReadsFilesAsEditorsWriteThem) {
    const std::string text = "[General]\r\nS0001=Kész\r\nS0002=két\r\n";
    std::string utf16 = "\xFF\xFE";
    // Each UTF-16 unit is appended low byte first, which is little-endian order. The range loop
    // would also reach the literal's terminating zero, so the check stops there.
    for (const char16_t u : u"[General]\rS0001=Kész\rS0002=két\r") {
        if (u == 0) break;
        utf16 += static_cast<char>(u & 0xFF);
        utf16 += static_cast<char>(u >> 8);
    }
    std::string crOnly = text;
    // Each pass erases the "\n" of one "\r\n" and keeps the "\r". find restarts from the start,
    // and the loop ends once no pair is left.
    for (std::size_t at; (at = crOnly.find("\r\n")) != std::string::npos;) crOnly.erase(at + 1, 1);
    int n = 0;
    for (const std::string& bytes : {crOnly, utf16, "\xEF\xBB\xBF" + text}) {
        // n is incremented before the checks run, so failure messages number the variants from 1.
        TProfile profile(Write("e" + std::to_string(n++) + ".ini", bytes));
        EXPECT_EQ(profile.ReadString("General", "S0001", "-"), "Kész") << n;
        EXPECT_EQ(profile.ReadString("General", "S0002", "-"), "két") << n;
    }
}

TEST_F(ProfileTest, DecodesUtf8OrWindows1250) {
    TProfile utf8(Write("utf8.ini", "\xEF\xBB\xBF[General]\nS0159=H\xC5\x91m\xC3\xA9rs\xC3\xA9kletek\n"));
    EXPECT_EQ(utf8.ReadString("General", "S0159", ""), "H\xC5\x91m\xC3\xA9rs\xC3\xA9kletek");
    // These bytes are not valid UTF-8, so they are decoded as Windows-1250. The result matches the
    // UTF-8 file above.
    TProfile cp1250(Write("cp1250.ini", "[General]\nS0159=H\xF5m\xE9rs\xE9kletek\n"));
    EXPECT_EQ(cp1250.ReadString("General", "S0159", ""), "H\xC5\x91m\xC3\xA9rs\xC3\xA9kletek");
}

} // namespace
