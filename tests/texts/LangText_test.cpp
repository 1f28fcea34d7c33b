/*
 * Tests the language-text catalogue. It checks how a text number maps to an "S" key, and how
 * LangText and LangTextZ read that key from the file named by the global LangFileName. The reading
 * goes through the reader LangIni, which is made on first use and kept until DiscardLangIni. The
 * tests also check how the language files in a folder are listed and named, and how a file that
 * cannot serve is described. LangFileName and LangIni are shared by every test, so the fixture
 * clears both before and after each one.
 */
#include "texts/LangText.h"

#include "platform/Files.h"
#include "platform/Profile.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The fixture files Keys.ini, Utf8.ini and Cp1250.ini are read from the lang folder under
// REACTOR_TEST_DATA, which the build defines.
const std::string LangData = std::string(REACTOR_TEST_DATA) + "/lang";

// The catalogue is global: every test starts and ends with no language.
class LangTextTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Clearing the name alone would leave a reader open on the previous file, so Reset also
    // discards LangIni.
    static void Reset() {
        LangFileName.clear();
        DiscardLangIni();
    }
    fs::path TempDir() const { return Folder.Path; }
    std::string Write(const std::string& name, const std::string& bytes) { return Folder.Write(name, bytes); }
    TTestFolder Folder;
};

TEST_F(LangTextTest, NoLanguageReadsNoneAndMakesNoReader) {
    // Any number, negative or past the usual range, gives "None" while no language file is named.
    for (int n : {0, 1, 3, 256, -1, 90000}) EXPECT_EQ(LangText(n), "None") << n;
    EXPECT_STREQ(LangTextZ(124), "None");
    // Asking for a text without a file name must not create the reader.
    EXPECT_EQ(LangIni, nullptr);
}

// The table pins the key for each number, including wrap-around and negatives. For example, 10256
// gives the same key as 256, so both read one entry.
TEST(LangTextKey, FollowsTheKeyRuleForEveryNumber) {
    const struct {
        std::int32_t N;
        const char* Key;
    } cases[] = {
        {0, "S0000"},     {3, "S0003"},         {256, "S0256"},       {9999, "S9999"},     {10000, "S0000"},
        {10256, "S0256"}, {89999, "S9999"},     {90000, "S00000"},    {999999, "S009999"}, {-1, "S999"},
        {-9998, "S"},     {-9999, "S"},         {-10000, "S"},        {-10001, "S1"},      {-12345, "S2345"},
        {-9000, "S000"},  {INT_MAX, "S147493"}, {INT_MIN, "S214747"},
    };
    for (const auto& c : cases) EXPECT_EQ(LangTextKey(c.N), c.Key) << c.N;
}

// Because keys wrap, 10000 reads the "zero" entry of S0000, just as 0 does. Numbers whose key is
// absent, 4 and -2, fall back to "None".
TEST_F(LangTextTest, NumbersOutsideTheUsualRangeReadTheirKeys) {
    LangFileName = LangData + "/Keys.ini";
    const struct {
        std::int32_t N;
        const char* Text;
    } cases[] = {
        {0, "zero"},         {10000, "zero"}, {90000, "five zeros"}, {999999, "six digits"},
        {-1, "three nines"}, {-9999, "bare"}, {-10000, "bare"},      {-10001, "one"},
        {256, "login"},      {3, "title"},    {4, "None"},           {-2, "None"},
    };
    for (const auto& c : cases) EXPECT_EQ(LangText(c.N), c.Text) << c.N;
}

// Reset between the two files forces a new reader, so each file is really read and not served from
// the previous one.
TEST_F(LangTextTest, Utf8AndWindows1250FilesGiveTheSameTexts) {
    for (const char* file : {"Utf8.ini", "Cp1250.ini"}) {
        Reset();
        LangFileName = LangData + "/" + file;
        EXPECT_EQ(LangText(159), "H\xC5\x91m\xC3\xA9rs\xC3\xA9kletek") << file;
        EXPECT_EQ(LangText(163), "V\xC3\xADz") << file;
        EXPECT_EQ(LangText(129), " \xC3\x81ll") << file; // quoted: the leading blank stays
        EXPECT_EQ(LangText(5), "") << file;              // present and empty
        EXPECT_EQ(LangText(6), "None") << file;          // absent
    }
}

// The reader is made lazily by the first LangText and keeps the texts it read. A rewritten file is
// seen only after DiscardLangIni.
TEST_F(LangTextTest, TheFileIsReadOnceUntilTheReaderIsDiscarded) {
    LangFileName = Write("lang.ini", "[General]\nS0001=first\n");
    EXPECT_EQ(LangIni, nullptr);
    EXPECT_EQ(LangText(1), "first");
    ASSERT_NE(LangIni, nullptr);
    EXPECT_EQ(LangIni->FileName(), LangFileName);
    Write("lang.ini", "[General]\nS0001=second\n");
    EXPECT_EQ(LangText(1), "first");
    DiscardLangIni();
    EXPECT_EQ(LangText(1), "second");
}

// A named file that does not exist behaves like no file at all.
TEST_F(LangTextTest, MissingFileReadsNone) {
    LangFileName = (TempDir() / "absent.ini").string();
    EXPECT_EQ(LangText(1), "None");
    EXPECT_STREQ(LangTextZ(1), "None");
}

// LangTextZ returns LangTextBuf itself, so a second call overwrites the text the first pointer
// shows.
TEST_F(LangTextTest, LangTextZSharesOneBuffer) {
    LangFileName = Write("lang.ini", "[General]\nS0001=OK\nS0002=Cancel\n");
    const char* first = LangTextZ(1);
    EXPECT_STREQ(first, "OK");
    const char* second = LangTextZ(2);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, LangTextBuf);
    EXPECT_STREQ(first, "Cancel");
}

// Each expected value comes to 1024 characters. That is 4 × 1024 = 4096 bytes of the four-byte
// text, which fills the buffer to LangTextBufSize - 1, and 1 + 2 × 1023 = 2047 bytes of the mixed
// text. A text of exactly LangTextZMaxChars stays whole, and one character more is cut back to it.
TEST_F(LangTextTest, LangTextZCutsLongTextsOnACharacterBoundary) {
    std::string fourByte; // 2000 characters of four bytes each: more than the buffer holds
    for (int i = 0; i < 2000; ++i) fourByte += "\xF0\x9F\x98\x80";
    std::string mixed = "a"; // one byte, then two-byte characters: the cut lands after one
    for (int i = 0; i < 1500; ++i) mixed += "\xC5\x91";
    const std::string exact(LangTextZMaxChars, 'z');
    LangFileName = Write("long.ini", "[General]\nS0001=" + fourByte + "\nS0002=" + mixed +
                                         "\nS0003=" + exact + "\nS0004=" + exact + "!\n");
    EXPECT_EQ(std::string(LangTextZ(1)), fourByte.substr(0, 4 * 1024));
    EXPECT_EQ(std::strlen(LangTextBuf), LangTextBufSize - 1);
    EXPECT_EQ(std::string(LangTextZ(2)), mixed.substr(0, 1 + 2 * 1023));
    EXPECT_EQ(std::string(LangTextZ(3)), exact);
    EXPECT_EQ(std::string(LangTextZ(4)), exact);
    // LangText itself keeps the profile's own limit.
    EXPECT_EQ(LangText(1).size(), 4u * 2000);
}

// Only names ending in ".ini", in any case, are listed, and they are sorted without regard to
// case. A lone "en.us.ini" is shown as "en". Beside "en.gb.ini" and "en.ini", each one keeps as
// much of its name as tells it apart.
TEST_F(LangTextTest, LanguageEntriesKeepTheirFilesBehindTheirNames) {
    using Entries = std::vector<std::pair<std::string, std::string>>; // shown name, file
    const struct {
        std::vector<const char*> files;
        Entries entries;
    } cases[] = {
        {{"Magyar.ini", "English.ini", "readme.txt", "old.ini.bak", "UPPER.INI", "mixed.Ini"},
         {{"English", "English.ini"},
          {"Magyar", "Magyar.ini"},
          {"mixed", "mixed.Ini"},
          {"UPPER", "UPPER.INI"}}},
        {{"en.us.ini"}, {{"en", "en.us.ini"}}},
        {{"en.us.ini", "en.gb.ini", "en.ini"},
         {{"en", "en.ini"}, {"en.gb", "en.gb.ini"}, {"en.us", "en.us.ini"}}},
        {{"en.ini", "en.INI"},
         {{"en.INI", "en.INI"}, {"en.ini", "en.ini"}}}, // only the whole name tells them apart
        {{".ini"}, {{".ini", ".ini"}}},
    };
    // Each case gets its own folder, so the files of one case never affect another's names.
    for (const auto& c : cases) {
        TTestFolder folder;
        for (const char* f : c.files) folder.Write(f, "[General]\n");
        Entries got;
        for (const TLanguageEntry& e : LanguageEntries(folder.Path.string()))
            got.emplace_back(e.Name, e.FileName);
        EXPECT_EQ(got, c.entries) << c.files.front();
    }
    // Entries of any kind count; an absent folder has none.
    std::filesystem::create_directory(TempDir() / "folder.ini");
    // A directory named "folder.ini" is listed like a file.
    ASSERT_EQ(LanguageEntries(TempDir().string()).size(), 1u);
    EXPECT_EQ(LanguageEntries(TempDir().string())[0].Name, "folder");
    EXPECT_TRUE(LanguageEntries((TempDir() / "absent").string()).empty());

    Write("en.us.ini", "[General]\nS0001=US\n");
    // LanguageFileOf joins the folder and the entry's file name with "/", and the result can be
    // used directly as LangFileName.
    LangFileName = LanguageFileOf(TempDir().string(), "en.us.ini");
    EXPECT_EQ(LangFileName, TempDir().string() + "/en.us.ini");
    EXPECT_EQ(LangText(1), "US");
}

// What a language file that cannot serve the desk is, in words that name it.
TEST_F(LangTextTest, ALanguageFileThatCannotServeIsNamedForWhatItIs) {
    // English.ini serves as the reference: another file must hold every one of its three keys.
    // Cut.ini ends in the middle of S0002 with no newline, so it holds two texts and lacks S0003.
    const std::string english = Write("English.ini", "[General]\nS0001=OK\nS0002=Cancel\nS0003=Help\n");
    Write("Whole.ini", "[General]\nS0001=Rendben\nS0002=M\xC3\xA9gse\nS0003=S\xC3\xBAg\xC3\xB3\n");
    Write("Cut.ini", "[General]\nS0001=Rendben\nS0002=M\xC3\xA9");
    Write("Empty.ini", "");
    // The semicolon padding pushes the file just past LanguageFileBound, the 4 MB limit that the
    // message names.
    Write("Big.ini", "[General]\nS0001=x\n" + std::string(LanguageFileBound, ';'));
    fs::create_directory(TempDir() / "Folder.ini");
    // A named pipe must be reported by its kind and not opened, since opening it would wait for a
    // writer.
    ASSERT_EQ(::mkfifo((TempDir() / "Pipe.ini").c_str(), 0644), 0);
    const struct {
        const char* File;
        const char* Why;
    } cases[] = {
        {"English.ini", ""},
        {"Whole.ini", ""},
        {"Cut.ini", "is incomplete (cut short?): it lacks 1 of the 3 texts, the first S0003"},
        {"Empty.ini", "holds no texts"},
        {"Big.ini", "is larger than the 4 MB a language file may hold"},
        {"Folder.ini", "is a folder, not a file"},
        {"Pipe.ini", "is a FIFO (named pipe), not a file"},
        {"Gone.ini", "does not exist"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageFileProblem((TempDir() / c.File).string(), english), c.Why) << c.File;
    // ReferenceLanguageFile finds English.ini in the folder and returns its full path.
    EXPECT_EQ(ReferenceLanguageFile(TempDir().string()), english);
    // Without a reference only what it is and whether it holds texts count.
    EXPECT_EQ(LanguageFileProblem((TempDir() / "Cut.ini").string()), "");
}

// A profile says why it read nothing, unless nothing was there.
TEST_F(LangTextTest, AProfileTellsWhyItReadNothing) {
    // The same size bound applies to any profile. The over-large file reads as empty, and
    // ReadError says why.
    Write("big.ini", "[Class]\nHost=x\n" + std::string(LanguageFileBound, ';'));
    TProfile big((TempDir() / "big.ini").string());
    EXPECT_EQ(big.ReadString("Class", "Host", ""), "");
    EXPECT_EQ(big.ReadError(), "larger than the 4 MB such a file may hold");
    TProfile missing((TempDir() / "none.ini").string());
    // An absent file is not an error, so ReadError stays empty.
    EXPECT_EQ(missing.ReadError(), "");
    TProfile good(Write("good.ini", "[Class]\nHost=h\n"));
    // Section and key lookups ignore case.
    EXPECT_TRUE(good.Has("class", "HOST"));
    EXPECT_FALSE(good.Has("Class", "Port"));
    EXPECT_EQ(good.ReadError(), "");
}

} // namespace
