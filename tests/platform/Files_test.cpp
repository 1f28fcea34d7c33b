/*
 * Tests the file helpers: bounded text reading that reports why it refused, naming what stands at
 * a path, existence checks, the executable's folder, and writing a text file whole. Each test
 * works in a fresh TTestFolder held by the fixture, so file names need only be unique within one
 * test. The writing tests make one named step of the write fail with a chosen errno through
 * SetWriteTextFault. The write fixture's TearDown clears that fault so a failed assertion cannot
 * leak it into the next test. Names() lists the folder afterwards, which is how a leftover
 * temporary file would be caught.
 */
#include "platform/Files.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives each test its own temporary folder; Write stores bytes under a name in it and returns what
// tmp.Write returns, which the tests pass on as the file's path.
class FilesTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) { return tmp.Write(name, bytes); }
    TTestFolder tmp;
    // dir is declared after tmp, so tmp is constructed first and the reference binds to a live
    // Path; swapping the two members would bind it to an object not yet built.
    const std::filesystem::path& dir = tmp.Path;
};

TEST_F(FilesTest, ReadLinesTakesEveryEditorsLineEndsAndEncoding) {
    // Size is given explicitly because several byte strings hold embedded zero bytes, where a
    // length taken from the char pointer would stop at the first zero.
    struct TCase {
        const char* Bytes;
        std::size_t Size;
        std::vector<std::string> Lines;
    };
    // A final line end adds no empty line, while an empty line between two others is kept:
    // "x\n\ny\n" gives x, an empty string and y, and the empty file gives no lines at all.
    const TCase cases[] = {
        {"one\r\ntwo\nthree", 14, {"one", "two", "three"}},
        {"x\n\ny\n", 5, {"x", "", "y"}},
        {"", 0, {}},
        {"a=1\rb=2\r\rc=3\r", 13, {"a=1", "b=2", "", "c=3"}}, // CR only
        {"\xEF\xBB\xBF"
         "a=1\r\n",
         8,
         {"a=1"}}, // UTF-8 mark
        {"\xFF\xFE"
         "a\0=\0\x51\x01\r\0\n\0b\0",
         14,
         {"a=\xC5\x91", "b"}},                 // UTF-16LE: a=ő
        {"\xFE\xFF\0a\0\r\0b", 8, {"a", "b"}}, // UTF-16BE, CR only
    };
    // n is incremented inside the Write call, so in the messages below it already counts the
    // current case from 1.
    int n = 0;
    for (const TCase& c : cases) {
        const auto r =
            ReadLines(Write("f" + std::to_string(n++), std::string(c.Bytes, c.Size)), DataFileBound);
        ASSERT_TRUE(r.Ok) << n;
        EXPECT_EQ(r.Lines, c.Lines) << "case " << n;
    }
}

TEST_F(FilesTest, ReadLinesReportsWhyItFailed) {
    // Only a part of the error text is checked, since the rest of the wording comes from the
    // system's message for a missing file.
    auto missing = ReadLines((dir / "none.txt").string(), DataFileBound);
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Refusal, TReadRefusal::Missing);
    EXPECT_NE(missing.Error.find("No such file"), std::string::npos) << missing.Error;
}

// Nothing but a regular file is read, and the refusal comes at once, naming
// what stands there: a FIFO with no writer would otherwise block for ever,
// /dev/zero would fill the memory.
TEST_F(FilesTest, OnlyRegularFilesAreReadAndTheRestIsNamed) {
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string loop = (dir / "loop").string();
    // The link is named "loop" and points at "loop" relative to its own folder, so resolving it
    // never ends.
    std::filesystem::create_symlink("loop", loop);
    const std::string link = (dir / "link").string();
    // The link is made before real.ini exists, and dangles only until the Write below.
    std::filesystem::create_symlink("real.ini", link);
    Write("real.ini", "x=1\n");
    const struct {
        std::string Path, Kind;
    } refused[] = {{dir.string(), "a folder"},
                   {fifo, "a FIFO (named pipe)"},
                   {"/dev/zero", "a device"},
                   {loop, "a symbolic link loop"}};
    // Each refused path must fail with NotAFile, with an Error built as the kind plus ", not a
    // file", and FileKindAt must return the same kind text.
    for (const auto& r : refused) {
        const TReadTextResult read = ReadTextFile(r.Path, LanguageFileBound);
        EXPECT_FALSE(read.Ok) << r.Path;
        EXPECT_EQ(read.Refusal, TReadRefusal::NotAFile) << r.Path;
        EXPECT_EQ(read.Error, r.Kind + ", not a file");
        EXPECT_EQ(FileKindAt(r.Path), r.Kind);
    }
    // FileKindAt answers "missing" for an absent path and an empty string for a regular file,
    // including one reached through a link.
    EXPECT_EQ(FileKindAt((dir / "none").string()), "missing");
    // A link to a regular file is followed.
    EXPECT_EQ(FileKindAt(link), "");
    // The bound 4 equals the four bytes of "x=1\n", so this read also needs a file exactly at its
    // bound to pass.
    EXPECT_EQ(ReadTextFile(link, 4).Text, "x=1\n");
}

// The bound is inclusive: four bytes pass with a bound of 4 and are refused with 3, and the
// message names the bound in bytes.
TEST_F(FilesTest, AFileOverItsBoundIsRefusedWithTheBound) {
    const std::string small = Write("small", std::string(4, 'x'));
    EXPECT_TRUE(ReadTextFile(small, 4).Ok);
    const auto over = ReadTextFile(small, 3);
    EXPECT_FALSE(over.Ok);
    EXPECT_EQ(over.Refusal, TReadRefusal::TooLarge);
    EXPECT_EQ(over.Error, "larger than the 3 bytes such a file may hold");
    // A sparse file of 8 GB is refused by its size, not read.
    const std::string sparse = (dir / "sparse").string();
    // resize_file grows the empty file to 8 << 30 = 8589934592 bytes without writing them. The
    // refusal must come from the size alone, and its message shows DataFileBound as "4 MB".
    std::filesystem::resize_file(Write("sparse", ""), 8ULL << 30);
    const auto huge = ReadTextFile(sparse, DataFileBound);
    EXPECT_EQ(huge.Refusal, TReadRefusal::TooLarge);
    EXPECT_EQ(huge.Error, "larger than the 4 MB such a file may hold");
}

// Each test is one-sided: FileExists is false for a folder and DirectoryExists false for a file.
TEST_F(FilesTest, ExistenceTestsTellFilesFromFolders) {
    const std::string file = Write("f.ini", "x");
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(dir.string()));
    EXPECT_TRUE(DirectoryExists(dir.string()));
    EXPECT_FALSE(DirectoryExists(file));
}

TEST(ExecutableDir, EndsWithSeparatorAndHoldsTheTestProgram) {
    const std::string dir = ExecutableDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), PathSeparator);
    // The trailing separator lets a name be appended directly; this check needs the test program
    // to be named test_platform.
    EXPECT_TRUE(FileExists(dir + "test_platform"));
}

// ---- Writing ----

class WriteTextFileTest : public FilesTest {
protected:
    // The fault is reset before the base teardown, so a test that stops early between setting and
    // clearing a fault leaves none behind.
    void TearDown() override {
        SetWriteTextFault(TWriteStep::None, 0);
        FilesTest::TearDown();
    }
    std::string Read(const std::filesystem::path& p) {
        // Read opens in binary mode so line ends come back exactly as written.
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The names in the test folder: a temporary file left behind shows here.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        // directory_iterator lists dot-files too, so a hidden temporary such as ".run.txt....tmp"
        // would show in this list.
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(WriteTextFileTest, WritesTheWholeTextAndReplacesAnOldFile) {
    const std::string path = (dir / "run.txt").string();
    // 1 << 20 adds 1048576 bytes of 'x' after the CRLF lines and a two-byte UTF-8 character, all
    // of which must come back byte for byte.
    const std::string text = "first\r\n\xC3\xA9 second\r\n" + std::string(1 << 20, 'x');
    TWriteTextResult r = WriteTextFile(path, text);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Errno, 0);
    EXPECT_TRUE(r.Error.empty());
    EXPECT_EQ(Read(path), text);
    // A shorter text must replace the file entirely, leaving no tail of the longer one; the empty
    // text after it must leave an empty file.
    r = WriteTextFile(path, "short");
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(Read(path), "short");
    ASSERT_TRUE(WriteTextFile(path, "").Ok);
    EXPECT_EQ(Read(path), "");
    EXPECT_EQ(Names(), std::vector<std::string>{"run.txt"});
}

// Several errnos share one reason text. An errno with no reason of its own falls back to "I/O
// error" and its number, as EIO and EMFILE show.
TEST_F(WriteTextFileTest, ReasonsForSystemErrors) {
    const std::pair<int, const char*> cases[] = {
        {EACCES, "File access denied"},
        {EPERM, "File access denied"},
        {EROFS, "File access denied"},
        {EISDIR, "A folder stands at this path"},
        {ENOSPC, "Disk full"},
        {EDQUOT, "Disk full"},
        {EFBIG, "Disk full"},
        {ENOENT, "The folder does not exist"},
        {ENAMETOOLONG, "Invalid filename"},
        {EINVAL, "Invalid filename"},
        {ENOTDIR, "Invalid filename"},
        {EIO, "I/O error 5"},
        {EMFILE, "I/O error 24"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(IoErrorText(error), text) << error;
}

// Real places that refuse the file, root included.
TEST_F(WriteTextFileTest, PlacesThatRefuseTheFile) {
    // A folder stands where the file would go, and full.txt links to /dev/full, where every write
    // fails with ENOSPC.
    std::filesystem::create_directory(dir / "folder.txt");
    std::filesystem::create_symlink("/dev/full", dir / "full.txt");
    const struct {
        std::string Path;
        // The exact errno for sysfs differs between setups, so any one of those listed is
        // accepted.
        std::vector<int> Errnos; // any of these
        const char* Error;
    } cases[] = {
        {"/dev/full", {ENOSPC}, "Disk full"},
        {(dir / "full.txt").string(), {ENOSPC}, "Disk full"},
        {(dir / "folder.txt").string(), {EISDIR}, "A folder stands at this path"},
        {(dir / "no-folder" / "run.txt").string(), {ENOENT}, "The folder does not exist"},
        {(dir / std::string(300, 'n')).string(), {ENAMETOOLONG}, "Invalid filename"},
        // sysfs takes no new files, from root neither (read-only where it is mounted so).
        {"/sys/run.txt", {EACCES, EROFS, EPERM}, "File access denied"},
    };
    for (const auto& c : cases) {
        // rfind with position 0 is a starts-with test; the sysfs case is skipped where /sys is not
        // a folder.
        if (c.Path.rfind("/sys/", 0) == 0 && !std::filesystem::is_directory("/sys")) continue;
        const TWriteTextResult r = WriteTextFile(c.Path, "text");
        EXPECT_FALSE(r.Ok) << c.Path;
        EXPECT_NE(std::find(c.Errnos.begin(), c.Errnos.end(), r.Errno), c.Errnos.end())
            << c.Path << " " << r.Errno;
        EXPECT_EQ(r.Error, c.Error) << c.Path;
    }
    // After the refusals the folder and the link must still stand unchanged and no temporary file
    // may be left, which Names checks.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "full.txt"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder.txt", "full.txt"}));
}

TEST_F(WriteTextFileTest, CharacterDevicesAreWrittenInPlace) {
    // Through a link, so that a rename would only replace the link.
    std::filesystem::create_symlink("/dev/null", dir / "null.txt");
    // If the write renamed a temporary file into place, it would replace the link with a regular
    // file. The two checks below show the link still points at the character device.
    const TWriteTextResult r = WriteTextFile((dir / "null.txt").string(), "text");
    EXPECT_TRUE(r.Ok) << r.Error;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "null.txt"));
    EXPECT_TRUE(std::filesystem::is_character_file(dir / "null.txt"));
    EXPECT_EQ(Names(), std::vector<std::string>{"null.txt"});
}

TEST_F(WriteTextFileTest, AFailedStepKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const std::string path = (dir / "run.txt").string();
    // One fault is injected at each step of the write in turn: create, write, sync, close and
    // rename, each with its own errno.
    const std::pair<TWriteStep, int> cases[] = {
        {TWriteStep::Create, EACCES}, {TWriteStep::Write, ENOSPC}, {TWriteStep::Sync, EIO},
        {TWriteStep::Close, EDQUOT},  {TWriteStep::Rename, EPERM},
    };
    for (const auto& [step, error] : cases) {
        // Each round first writes a good file again, since the previous round removed it.
        ASSERT_TRUE(WriteTextFile(path, "the earlier good file").Ok);
        SetWriteTextFault(step, error);
        const TWriteTextResult r = WriteTextFile(path, "the new text");
        // The fault is cleared right after the faulted call, so the next good write is not hit by
        // it.
        SetWriteTextFault(TWriteStep::None, 0);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Errno, error);
        // The reported text must be the same mapping IoErrorText gives for the injected errno.
        EXPECT_EQ(r.Error, IoErrorText(error));
        EXPECT_EQ(Read(path), "the earlier good file") << static_cast<int>(step);
        EXPECT_EQ(Names(), std::vector<std::string>{"run.txt"}) << static_cast<int>(step);
        // A new file that fails leaves nothing at all.
        std::filesystem::remove(path);
        SetWriteTextFault(step, error);
        EXPECT_FALSE(WriteTextFile(path, "the new text").Ok);
        SetWriteTextFault(TWriteStep::None, 0);
        EXPECT_TRUE(Names().empty()) << static_cast<int>(step);
    }
}

TEST_F(WriteTextFileTest, ATemporaryFileOfTheSameNameIsLeftAlone) {
    // Another writer's temporary file (same process id, first attempt) stays untouched.
    const std::string path = (dir / "run.txt").string();
    // The name follows the pattern dot, target name, process id, "-0" and ".tmp", which the test's
    // comment calls the first attempt of a writer in this process. The write must then use some
    // other name and leave this file's bytes as they were.
    const std::string other = ".run.txt." + std::to_string(::getpid()) + "-0.tmp";
    Write(other, "someone else's");
    ASSERT_TRUE(WriteTextFile(path, "mine").Ok);
    EXPECT_EQ(Read(path), "mine");
    EXPECT_EQ(Read(dir / other), "someone else's");
}

} // namespace
