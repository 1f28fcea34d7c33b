// Where the help window opens beside the desk.

#include "desk/WindowPlaces.h"

#include <gtest/gtest.h>

TEST(HelpPlaceBeside, TakesTheSideWithRoomAndNeverLeavesTheScreen) {
    const QSize help(696, 498);
    struct TCase {
        const char* Name;
        QRect Desk, Available, Expected;
    } const cases[] = {
        {"room on the right for the whole window",
         {0, 0, 1126, 630},
         {0, 0, 2560, 1440},
         {1126, 0, 696, 498}},
        {"the designed place: narrowed to the room on the right",
         {329, 218, 1126, 630},
         {0, 0, 1920, 1040},
         {1455, 218, 465, 498}},
        {"more room on the left", {1400, 100, 1126, 630}, {0, 0, 2560, 1440}, {704, 100, 696, 498}},
        {"no room: at the screen's right edge", {0, 0, 1024, 700}, {0, 0, 1024, 740}, {664, 0, 360, 498}},
        {"moved up to stay on the screen", {1000, 600, 400, 400}, {0, 0, 2560, 800}, {1400, 302, 696, 498}},
        {"a screen lower than the window", {0, 0, 600, 300}, {0, 0, 1600, 400}, {600, 0, 696, 400}},
        {"a screen with an offset", {1920, 0, 1126, 630}, {1920, 0, 1920, 1040}, {3046, 0, 696, 498}},
    };
    for (const TCase& c : cases) {
        const QRect place = HelpPlaceBeside(c.Desk, help, c.Available);
        EXPECT_EQ(place, c.Expected) << c.Name;
        EXPECT_TRUE(c.Available.contains(place)) << c.Name;
    }
}
