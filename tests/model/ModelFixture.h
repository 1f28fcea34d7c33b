#pragma once
// Fresh model state for every test, and a temporary folder for data files.

#include "model/Futas.h"
#include "model/ReData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / "reactor_model_tests" /
               (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        InitReData(Dir(), "");
        InitFutas();
        SetStepOutput(nullptr);
    }
    void TearDown() override {
        SetStepOutput(nullptr);
        std::filesystem::remove_all(dir_);
    }

    std::string Dir() const { return dir_.string() + "/"; }

    // Writes ReakData.ini in the test folder and runs the start-up with it.
    void StartWith(const std::string& content) {
        std::ofstream(dir_ / "ReakData.ini", std::ios::binary) << content;
        InitReData(Dir(), Dir() + "ReakData.ini");
        InitFutas();
    }

private:
    std::filesystem::path dir_;
};
