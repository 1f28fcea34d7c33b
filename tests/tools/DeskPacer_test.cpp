// desk-run's pacing in a class: a desk short of CPU falls behind the wall
// clock; catching up, it serves its event loop (its class link) every desk
// second, so that the station's commands are read and acted on meanwhile,
// not once the whole of it has been run.

#include "deskrun/DeskPacer.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

TEST(DeskPacer, ADeskBehindItsPaceServesItsLinkWhileItCatchesUp) {
    VirtualClock clock;
    TDeskPacer pacer(clock, 10);
    std::int64_t wall = 0;
    pacer.WallMs = [&] { return wall; };
    ASSERT_EQ(pacer.SetRate(10), "");
    const std::int64_t start = clock.Now();
    const std::int64_t behind = 600000; // a wall minute at rate 10, not yet run
    wall = behind / 10;
    // A call that posts itself again each time the loop runs it, as the
    // link's socket is read: the desk times at which it ran.
    std::vector<std::int64_t> served;
    std::function<void()> read = [&] {
        served.push_back(clock.Now() - start);
        if (clock.Now() - start < behind) QTimer::singleShot(0, read);
    };
    QTimer::singleShot(0, read);
    pacer.Advance(behind);
    EXPECT_EQ(clock.Now() - start, behind);
    ASSERT_FALSE(served.empty());
    // Served all along, up to the last desk second of it.
    EXPECT_GE(served.back(), behind - TDeskPacer::CatchUpMs);
    std::int64_t widest = 0;
    for (std::size_t i = 1; i < served.size(); ++i) widest = std::max(widest, served[i] - served[i - 1]);
    EXPECT_LE(widest, TDeskPacer::CatchUpMs);
}
