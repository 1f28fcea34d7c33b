#pragma once
// A folder of its own for one test, made afresh under the system's temporary
// folder with a name no other run can have (mkdtemp), and removed with
// everything in it when the test ends. Two test runs on one machine never
// share or delete each other's folders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class TTestFolder {
public:
    TTestFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "reactor_";
        if (info) name += std::string(info->test_suite_name()) + "." + info->name() + "_";
        // Parameterised names hold '/', which a folder name cannot.
        for (char& c : name)
            if (c == '/') c = '_';
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a test folder from " << pattern;
            return;
        }
        Path = pattern;
    }
    ~TTestFolder() {
        std::error_code ec;
        if (!Path.empty()) std::filesystem::remove_all(Path, ec);
    }
    TTestFolder(const TTestFolder&) = delete;
    TTestFolder& operator=(const TTestFolder&) = delete;

    // The folder with a trailing separator, as ExeDir holds the executable's.
    std::string Dir() const { return Path.string() + "/"; }

    // Writes bytes to a file below the folder, making the folders on its way;
    // returns the file's path.
    std::string Write(const std::string& relative, const std::string& bytes) const {
        const auto p = Path / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

    std::filesystem::path Path;
};
