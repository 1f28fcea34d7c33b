// Replays every checked-in input of each fuzz target through its entry
// function: the corpora that the fuzzers grew, the inputs that once broke a
// reader, and, for the rich-text reader, the shipped help files.
#include "FuzzTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using TEntry = std::string (*)(const std::uint8_t*, std::size_t);

struct TTarget {
    const char* Name;
    TEntry Entry;
    const char* ExtraFolder; // more inputs outside the fuzz folder, or null
    const char* ExtraExtension;
};

const TTarget Targets[] = {
    {"richtext", FuzzRichText, REACTOR_LANGUAGES_SOURCE, ".rtf"},
    {"reakdata", FuzzReakData, nullptr, nullptr},
    {"profile", FuzzProfile, REACTOR_LANGUAGES_SOURCE, ".ini"},
    {"state", FuzzStateFile, REACTOR_LESSONS_SOURCE, ".state"},
    {"lesson", FuzzLesson, REACTOR_LESSONS_SOURCE, ".lesson"},
    {"labfile", FuzzLabFile, REACTOR_EXERCISES_SOURCE, ".csv"},
    {"classwire", FuzzClassWire, nullptr, nullptr},
    {"classroom", FuzzClassRoom, nullptr, nullptr},
};

void PrintTo(const TTarget& t, std::ostream* os) {
    *os << t.Name;
}

std::vector<fs::path> FilesIn(const fs::path& folder, const char* extension = nullptr) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && (extension == nullptr || e.path().extension() == extension))
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public ::testing::TestWithParam<TTarget> {};

TEST_P(FuzzReplay, EveryCheckedInInputIsHandled) {
    const TTarget& t = GetParam();
    const fs::path root(REACTOR_FUZZ_SOURCE);
    std::vector<fs::path> files = FilesIn(root / "corpus" / t.Name);
    ASSERT_FALSE(files.empty()) << "no corpus for " << t.Name; // the folder moved: nothing would be replayed
    for (const fs::path& f : FilesIn(root / "regressions" / t.Name)) files.push_back(f);
    if (t.ExtraFolder != nullptr)
        for (const fs::path& f : FilesIn(t.ExtraFolder, t.ExtraExtension)) files.push_back(f);
    for (const fs::path& file : files) {
        const std::string bytes = Bytes(file);
        EXPECT_EQ(t.Entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "") << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(Targets),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
