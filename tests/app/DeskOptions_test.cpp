// The desk's command line: its own options, the class's handed on, Qt's let
// through, anything else refused by name.
#include "app/DeskOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each case pairs arguments with the expected error: an empty string means accepted, and nullptr
// marks the one case checked by prefix and length instead.
TEST(DeskOptions, EachArgumentIsTakenOrRefusedByName) {
    using Args = std::vector<std::string>;
    const struct {
        Args In;
        const char* Error;
    } cases[] = {
        {{}, ""},
        {{"--lesson", "a.lesson", "--state", "s.state"}, ""},
        {{"--class", "host:1884", "--class-name", "room"}, ""},
        {{"-platform", "offscreen", "--style", "Fusion", "-reverse"}, ""},
        {{"--start-check", "language"}, ""},
        {{"--colour", "blue"}, "unknown option --colour"},
        {{"-x"}, "unknown option -x"},
        {{"lesson.lesson"}, "unexpected argument lesson.lesson (a lesson is given as --lesson FILE)"},
        {{"--lesson"}, "--lesson needs a file"},
        {{"-style"}, "-style needs a value"},
        // The first fault is the one told.
        {{"--bad", "--worse"}, "unknown option --bad"},
        {{"--" + std::string(1000, 'z')}, nullptr},
    };
    for (const auto& c : cases) {
        const TDeskOptions o = ReadDeskOptions(c.In);
        if (c.Error != nullptr) {
            // The first argument is printed with a failure, so the failing case can be told apart.
            EXPECT_EQ(o.Error, c.Error) << (c.In.empty() ? "" : c.In.front());
        } else {
            // A huge option is quoted to its bound.
            EXPECT_EQ(o.Error.rfind("unknown option --zzz", 0), 0u);
            // The option is 1002 characters long, yet the message stays under 120.
            EXPECT_LT(o.Error.size(), 120u);
        }
    }
}

TEST(DeskOptions, WhatIsTakenIsKept) {
    const TDeskOptions o = ReadDeskOptions(
        {"--state", "s.state", "--class", "h", "--class-name", "r", "--lesson", "l.lesson", "--start-check"});
    EXPECT_EQ(o.State, "s.state");
    EXPECT_EQ(o.Lesson, "l.lesson");
    // Class options are handed on as given, in order.
    EXPECT_EQ(o.ClassArgs, (std::vector<std::string>{"--class", "h", "--class-name", "r"}));
    EXPECT_TRUE(o.StartCheck);
    // A bare --start-check sets the flag and leaves the stage empty.
    EXPECT_EQ(o.StartStage, "");
    EXPECT_TRUE(ReadDeskOptions({"--help"}).Help);
    // Help is still reported after an unknown option.
    EXPECT_TRUE(ReadDeskOptions({"--bad", "--help"}).Help) << "help wins over a fault";
    EXPECT_TRUE(ReadDeskOptions({"--version"}).Version);
    EXPECT_NE(DeskUsage().find("--help"), std::string::npos);
}

} // namespace
