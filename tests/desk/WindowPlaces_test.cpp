// Where the help window opens beside the desk.

#include "desk/WindowPlaces.h"

#include <gtest/gtest.h>

// Each case pairs a desk rectangle and a screen's available area with the place expected for a 696
// by 498 help window. For example, a desk from x 329 to 1455 on a 1920-wide screen leaves 465 on
// the right and 329 on the left, so the right side wins and the width shrinks to 465.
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
        // Whatever the expected rectangle, the place must lie wholly inside the available area,
        // including on the offset screen that starts at x 1920.
        EXPECT_TRUE(c.Available.contains(place)) << c.Name;
    }
}

// The wanted size is 960 by 820 with a floor of 620 by 420. Beside is tried first, then below,
// then the screen edge that overlaps the desk least. On the 1700 by 800 screen the right edge
// hides 120 columns of the 700-high desk, while a 420-high window at the bottom, at y 380, would
// hide 320 rows of it.
TEST(TrendPlace, BesideElseBelowElseWhereItCoversLeast) {
    const QSize wanted(960, 820), minimum(620, 420);
    struct TCase {
        const char* Name;
        QRect Desk, Available, Expected;
    } const cases[] = {
        {"beside on the right, sized to the room",
         {0, 0, 1126, 660},
         {0, 0, 2560, 1440},
         {1126, 0, 960, 820}},
        {"narrowed to the room on the right", {0, 100, 1126, 660}, {0, 0, 1800, 1040}, {1126, 100, 674, 820}},
        {"on the left, the side with more room", {900, 0, 1126, 660}, {0, 0, 2560, 1440}, {0, 0, 900, 820}},
        {"moved up to stay on the screen", {0, 600, 1126, 660}, {0, 0, 2560, 1300}, {1126, 480, 960, 820}},
        {"below, sized to the room there", {0, 0, 1126, 560}, {0, 0, 1366, 1040}, {0, 560, 960, 480}},
        // No room beside or below: against the edge where less of the desk is hidden.
        {"small screen: the bottom edge covers less",
         {0, 0, 1024, 700},
         {0, 0, 1024, 768},
         {0, 348, 960, 420}},
        {"wide low screen: the right edge covers less",
         {0, 0, 1200, 700},
         {0, 0, 1700, 800},
         {1080, 0, 620, 800}},
    };
    for (const TCase& c : cases) {
        const QRect place = TrendPlace(c.Desk, wanted, minimum, c.Available);
        EXPECT_EQ(place, c.Expected) << c.Name;
        EXPECT_TRUE(c.Available.contains(place)) << c.Name;
        // On a screen smaller than the minimum, the bound falls to the screen's own size, so this
        // check and the containment check can both hold.
        EXPECT_GE(place.width(), std::min(minimum.width(), c.Available.width())) << c.Name;
        EXPECT_GE(place.height(), std::min(minimum.height(), c.Available.height())) << c.Name;
    }
}
