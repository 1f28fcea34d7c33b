#include "platform/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("files_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    std::filesystem::path dir;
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
