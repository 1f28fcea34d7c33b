#pragma once
// Fresh model state for every test, and a temporary folder for data files.

#include "model/Futas.h"
#include "model/ReData.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <string>

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitReData(Dir(), "");
        InitFutas();
        SetStepOutput(nullptr);
    }
    void TearDown() override { SetStepOutput(nullptr); }

    std::string Dir() const { return folder_.Dir(); }

    // Writes ReakData.ini in the test folder and runs the start-up with it.
    void StartWith(const std::string& content) {
        folder_.Write("ReakData.ini", content);
        InitReData(Dir(), Dir() + "ReakData.ini");
        InitFutas();
    }

private:
    TTestFolder folder_; // removed with the fixture
};
