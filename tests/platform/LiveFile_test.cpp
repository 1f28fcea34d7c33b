// The live file: every line on disk as soon as the writer has it, syncs
// spaced a second apart on its clock, a lock that another opener sees, a
// rename that keeps it, and a failing disk told once.

#include "platform/Files.h"
#include "platform/LiveFile.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

TEST(LiveFile, LinesReachTheFileSyncedAtMostOnceASecondAndAllOnFlush) {
    TTestFolder folder;
    const std::string path = folder.Dir() + "run.journal";
    std::atomic<std::int64_t> ms{0};
    std::string error;
    auto file = TLiveFile::Create(path, error, [&] { return ms.load(); });
    ASSERT_NE(file, nullptr) << error;
    for (int i = 0; i < 500; ++i) file->Append("line " + std::to_string(i));
    file->Flush();
    const std::uint64_t afterFirst = file->Syncs();
    EXPECT_EQ(afterFirst, 1u) << "a flush syncs once";
    // With the clock standing, lines are written but not synced on their own.
    for (int i = 500; i < 1000; ++i) file->Append("line " + std::to_string(i));
    ms = 400;
    file->Append("line 1000");
    file->Flush();
    EXPECT_EQ(file->Syncs(), afterFirst + 1);
    const TReadTextResult read = ReadTextFile(path, MegaByte);
    ASSERT_TRUE(read.Ok);
    std::string expected;
    for (int i = 0; i <= 1000; ++i) expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(read.Text, expected);
}

TEST(LiveFile, ALiveFileIsLockedAndKeptAndMovesWithItsLock) {
    TTestFolder folder;
    const std::string path = folder.Dir() + "run.journal";
    std::string error;
    {
        auto file = TLiveFile::Create(path, error);
        ASSERT_NE(file, nullptr) << error;
        EXPECT_TRUE(LiveFileLocked(path));
        // A second writer is refused, and the first's file stays.
        EXPECT_EQ(TLiveFile::Create(path, error), nullptr);
        EXPECT_NE(error.find("exists"), std::string::npos) << error;
        file->Append("kept");
        // Renamed to a name that is taken: refused, and nothing replaced.
        const std::string taken = folder.Dir() + "taken.journal";
        ASSERT_TRUE(WriteTextFile(taken, "earlier\n").Ok);
        EXPECT_FALSE(file->MoveTo(taken, error));
        EXPECT_EQ(ReadTextFile(taken, MegaByte).Text, "earlier\n");
        const std::string saved = folder.Dir() + "saved.journal";
        ASSERT_TRUE(file->MoveTo(saved, error)) << error;
        EXPECT_FALSE(FileExists(path));
        EXPECT_TRUE(LiveFileLocked(saved));
        file->Append("after the move");
    }
    // Closed: no longer locked, every line there.
    EXPECT_FALSE(LiveFileLocked(folder.Dir() + "saved.journal"));
    EXPECT_EQ(ReadTextFile(folder.Dir() + "saved.journal", MegaByte).Text, "kept\nafter the move\n");
    EXPECT_FALSE(LiveFileLocked(folder.Dir() + "none.journal"));
}

TEST(LiveFile, AFailingDiskIsToldOnceAndTheWriterGoesOn) {
    std::string error;
    auto file = TLiveFile::Create("/dev/full", error);
    ASSERT_NE(file, nullptr) << error;
    std::atomic<int> told{0};
    std::string why;
    file->OnFailure = [&](const std::string& w) {
        why = w;
        ++told;
    };
    for (int i = 0; i < 100; ++i) file->Append("line");
    file->Flush();
    for (int i = 0; i < 100; ++i) file->Append("more");
    file->Flush();
    EXPECT_TRUE(file->Failed());
    EXPECT_EQ(told.load(), 1);
    EXPECT_NE(why.find("space"), std::string::npos) << why;
}
