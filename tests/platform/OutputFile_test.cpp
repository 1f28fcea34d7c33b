// The rule every written file keeps: never over an input, a read-only file,
// an existing file without leave, or what is no file; written whole or not at
// all, with the usual modes.
#include "platform/OutputFile.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps the permission bits plus setuid, setgid and sticky, and drops the file-type bits. If stat
// fails, the failure is recorded and the zeroed mode 0 is returned.
unsigned ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// Each test gets a folder holding an input script, an earlier output, a read-only file, a folder,
// a FIFO, a symlink to the script, and "sub", which makes "sub/../script.desk" resolve.
class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed umask of 022 makes new files come out as 0666 & ~022 = 0644, whatever the
        // caller's umask. TearDown puts the old mask back.
        oldMask = ::umask(022);
        tmp.Write("script.desk", "1 pump\n");
        tmp.Write("earlier.txt", "an earlier run");
        tmp.Write("kept.txt", "read-only");
        fs::permissions(dir / "kept.txt",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::create_directory(dir / "folder.txt");
        ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0644), 0);
        fs::create_symlink(dir / "script.desk", dir / "link-to-script.txt");
        fs::create_directory(dir / "sub");
    }
    void TearDown() override {
        ::umask(oldMask);
        // Replaces kept.txt's mode with exactly owner read, write and execute (0700).
        fs::permissions(dir / "kept.txt", fs::perms::owner_all);
    }
    TTestFolder tmp;
    // dir refers into tmp, so it must be declared after tmp to be initialised after it.
    const fs::path& dir = tmp.Path;
    mode_t oldMask = 022;
};

// For each case, the dry check and the real write must give the same refusal. A refused write must
// leave the file's bytes alone. For example, earlier.txt without leave gives Exists, and with
// leave it is written.
TEST_F(OutputFileTest, EachRefusalLeavesWhatWasThere) {
    const std::vector<TOutputInput> inputs = {{(dir / "script.desk").string(), "the script"}};
    const struct {
        std::string Path;
        bool Replace;
        TOutputRefusal Refusal;
        const char* Why;
    } cases[] = {
        {"new.txt", false, TOutputRefusal::None, ""},
        {"earlier.txt", false, TOutputRefusal::Exists, "exists"},
        {"earlier.txt", true, TOutputRefusal::None, ""},
        // Read-only by its mode: refused with leave, and for root as well.
        {"kept.txt", true, TOutputRefusal::ReadOnly, "is read-only"},
        {"kept.txt", false, TOutputRefusal::ReadOnly, "is read-only"},
        // An input by any name: itself, through a link, through "..".
        {"script.desk", true, TOutputRefusal::IsInput, "is the script of this run"},
        {"link-to-script.txt", true, TOutputRefusal::IsInput, "is the script of this run"},
        {"sub/../script.desk", true, TOutputRefusal::IsInput, "is the script of this run"},
        {"folder.txt", true, TOutputRefusal::NotAFile, "is a folder, not a file"},
        {"pipe.txt", true, TOutputRefusal::NotAFile, "is a FIFO (named pipe), not a file"},
    };
    for (const auto& c : cases) {
        const fs::path path = dir / c.Path;
        const bool wasFile = fs::is_regular_file(path);
        const std::string before = wasFile ? Read(path) : "";
        const TOutputCheck check = CheckOutput(path.string(), {inputs, c.Replace});
        EXPECT_EQ(check.Refusal, c.Refusal) << c.Path;
        EXPECT_EQ(check.Why, c.Why) << c.Path;
        const TOutputResult written = WriteOutputFile(path.string(), "new text", {inputs, c.Replace});
        EXPECT_EQ(written.Ok, c.Refusal == TOutputRefusal::None) << c.Path << ": " << written.Error;
        EXPECT_EQ(written.Refusal, c.Refusal) << c.Path;
        // A successful write is undone by restoring the earlier bytes, so later cases on the same
        // name start from the fixture's contents.
        if (c.Refusal == TOutputRefusal::None) {
            EXPECT_EQ(Read(path), "new text") << c.Path;
            fs::remove(path);
            if (wasFile) std::ofstream(path, std::ios::binary) << before;
        } else if (wasFile) {
            EXPECT_EQ(Read(path), before) << c.Path;
        }
    }
    // Refused writes must not turn the FIFO or the symlink into plain files. The script stays as
    // it was, even though it was targeted by name, through the link and through "..".
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "link-to-script.txt"));
    EXPECT_EQ(Read(dir / "script.desk"), "1 pump\n");
}

// Writing to a device succeeds. A missing parent folder fails with an error but no refusal: Ok is
// false while Refusal stays None.
TEST_F(OutputFileTest, ADeviceIsWrittenThroughAndAFolderInTheWayIsNamed) {
    EXPECT_TRUE(WriteOutputFile("/dev/null", "text", {}).Ok);
    const TOutputResult r = WriteOutputFile((dir / "no-folder" / "out.txt").string(), "text", {});
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Refusal, TOutputRefusal::None);
    EXPECT_EQ(r.Error, "The folder does not exist");
}

TEST_F(OutputFileTest, NewFilesGetTheUsualModeAndAReplacedFileKeepsItsOwn) {
    ASSERT_TRUE(WriteOutputFile((dir / "new.txt").string(), "text", {}).Ok);
    EXPECT_EQ(ModeOf(dir / "new.txt"), 0644u);
    fs::permissions(dir / "earlier.txt", fs::perms::owner_read | fs::perms::owner_write);
    // {{}, true} means no inputs, with leave to replace. The owner-only 0600 mode survives the
    // replacement instead of becoming 0644.
    ASSERT_TRUE(WriteOutputFile((dir / "earlier.txt").string(), "text", {{}, true}).Ok);
    EXPECT_EQ(ModeOf(dir / "earlier.txt"), 0600u);
    // A writer that makes its own bytes by name gets the same.
    const TOutputResult byName =
        WriteOutputWith((dir / "picture.png").string(), {}, [](int, const std::string& t) {
            std::ofstream(t, std::ios::binary | std::ios::trunc) << "PNG";
            return true;
        });
    ASSERT_TRUE(byName.Ok) << byName.Error;
    EXPECT_EQ(Read(dir / "picture.png"), "PNG");
    EXPECT_EQ(ModeOf(dir / "picture.png"), 0644u);
}

TEST_F(OutputFileTest, AWriterThatFailsLeavesTheEarlierFileAndNoTemporaryFile) {
    // Counts the folder's entries so a leftover temporary file would show up as an extra entry
    // afterwards.
    const std::size_t before = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    const TOutputResult r =
        WriteOutputWith((dir / "earlier.txt").string(), {{}, true}, [](int fd, const std::string&) {
            (void)!::write(fd, "half", 4);
            // errno is set after the write so the write cannot overwrite it. The failing writer's
            // ENOSPC is reported as "Disk full".
            errno = ENOSPC;
            return false;
        });
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, "Disk full");
    EXPECT_EQ(Read(dir / "earlier.txt"), "an earlier run");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()),
              static_cast<long>(before));
}

// noGroup is taken as a group the test user is not in. Root's results depend only on whether any
// class has the write bit: 0464 is writable for root. A normal user is judged by their own class:
// with another owner, 0464 puts the user in others, whose 4 has no write bit, so it is read-only.
TEST(ModeReadOnly, TheWriteBitOfTheUsersClassDecides) {
    // other only needs to be a uid different from the caller's.
    const unsigned me = ::geteuid(), other = me + 4242;
    const unsigned noGroup = 4242424;
    const struct {
        unsigned Mode, Owner;
        bool RootReadOnly, UserReadOnly;
    } cases[] = {
        {0644, me, false, false},   {0444, me, true, true},      {0200, me, false, false},
        {0464, other, false, true}, {0646, other, false, false}, {0000, other, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModeReadOnly(c.Mode, c.Owner, noGroup), me == 0 ? c.RootReadOnly : c.UserReadOnly)
            << std::oct << c.Mode << " owner " << std::dec << c.Owner;
}

} // namespace
