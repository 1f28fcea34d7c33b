#include "platform/Files.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class FilesTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) { return tmp.Write(name, bytes); }
    TTestFolder tmp;
    const std::filesystem::path& dir = tmp.Path;
};

TEST_F(FilesTest, ReadLinesSplitsLfAndCrLf) {
    auto r = ReadLines(Write("a.txt", "one\r\ntwo\nthree"));
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Lines, (std::vector<std::string>{"one", "two", "three"}));

    r = ReadLines(Write("b.txt", "x\n\ny\n"));
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Lines, (std::vector<std::string>{"x", "", "y"}));

    r = ReadLines(Write("c.txt", ""));
    ASSERT_TRUE(r.Ok);
    EXPECT_TRUE(r.Lines.empty());
}

TEST_F(FilesTest, ReadLinesReportsWhyItFailed) {
    auto missing = ReadLines((dir / "none.txt").string());
    EXPECT_FALSE(missing.Ok);
    EXPECT_NE(missing.Error.find("No such file"), std::string::npos) << missing.Error;

    auto folder = ReadLines(dir.string());
    EXPECT_FALSE(folder.Ok);
    EXPECT_FALSE(folder.Error.empty());
}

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
    EXPECT_TRUE(FileExists(dir + "test_platform"));
}

} // namespace
