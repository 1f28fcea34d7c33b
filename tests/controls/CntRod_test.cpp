#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "platform/DeskClock.h"
#include "platform/VirtualClock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

class RodTest : public ::testing::Test {
protected:
    // The position as the desk's reset reads it: Edit1's text as an integer.
    int ShownPosition() const {
        bool ok = false;
        const int value = rod.Edit1->text().toInt(&ok);
        EXPECT_TRUE(ok) << rod.Edit1->text().toStdString();
        return value;
    }
    void Ticks(int n) { clock.Advance(100LL * n); }
    // A safety rod at `position`, enabled, with nothing requested.
    void SafetyRodAt(int position) {
        rod.SetBV(true);
        rod.SetRodEnabled(true);
        if (position == 0) return;
        rod.SpinButton1UpClick();
        Ticks(position);
        rod.SetUp(false);
        ASSERT_EQ(ShownPosition(), position);
    }

    VirtualClock clock;
    TCntrlRod rod{clock};
};

TEST_F(RodTest, StartsAtZeroDisabledWithTheSilverBlockShowing) {
    EXPECT_EQ(rod.size(), QSize(35, 395));
    EXPECT_EQ(rod.minimumSize(), rod.maximumSize());
    EXPECT_FALSE(rod.RodEnabled());
    EXPECT_TRUE(rod.isEnabled()); // the toolkit's own state is left alone
    EXPECT_EQ(rod.Status(), 0);
    EXPECT_EQ(ShownPosition(), 0);
    EXPECT_FALSE(rod.SpinButt->isVisibleTo(&rod));
    EXPECT_TRUE(rod.Shape2->isVisibleTo(&rod));
    EXPECT_EQ(rod.Shape1->geometry(), QRect(1, 325, 31, 300));
    EXPECT_EQ(rod.SpinButt->geometry(), QRect(2, 326, 30, 49));
    EXPECT_EQ(rod.Edit1->geometry(), QRect(1, 0, 31, 25));
    // The caption keeps its place and ends where the control does.
    EXPECT_EQ(rod.Edit2->geometry(), QRect(1, 375, 31, 20));
    EXPECT_TRUE(rod.Panel->rect().contains(rod.Edit2->geometry()));
    const int frame = rod.Edit2->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, rod.Edit2);
    EXPECT_LE(rod.Edit2->fontMetrics().height() + 2 * frame, rod.Edit2->height());
}

struct DropCase {
    int from;
    std::vector<std::pair<int, int>> ticks; // position and status after each tick
};

TEST_F(RodTest, DropFallsTwoHundredPerTickAndEndsAtZero) {
    const DropCase cases[] = {
        {600, {{400, -1}, {200, -1}, {0, 0}}},
        {450, {{250, -1}, {50, -1}, {0, 0}}},
        {0, {{0, 0}}},
    };
    for (const auto& c : cases) {
        VirtualClock caseClock;
        TCntrlRod r(caseClock);
        r.SetBV(true);
        r.SetRodEnabled(true);
        r.SpinButton1UpClick();
        caseClock.Advance(100LL * c.from);
        ASSERT_EQ(r.Position(), c.from);
        r.SetScram(true); // clears the climb as well
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            caseClock.Advance(100);
            EXPECT_EQ(r.Edit1->text().toInt(), c.ticks[i].first) << "from " << c.from << " tick " << i + 1;
            EXPECT_EQ(r.Status(), c.ticks[i].second) << "from " << c.from << " tick " << i + 1;
            EXPECT_EQ(r.Scram(), i + 1 < c.ticks.size()) << "from " << c.from << " tick " << i + 1;
        }
        EXPECT_FALSE(r.Up());
        caseClock.Advance(1000);
        EXPECT_EQ(r.Position(), 0) << "the climb request is gone";
    }
}

TEST_F(RodTest, RequestsBeyondTheEndsStopAndSetTheStatus) {
    SafetyRodAt(600);
    EXPECT_EQ(rod.Status(), 1);
    rod.SpinButton1UpClick();
    Ticks(1);
    EXPECT_EQ(ShownPosition(), 600);
    EXPECT_EQ(rod.Status(), 2);
    EXPECT_FALSE(rod.Up());

    // A control rod stepping down to 0 shows -1, then a request at 0 shows 0.
    VirtualClock c2;
    TCntrlRod control(c2);
    control.SetRodEnabled(true);
    control.SpinButton1UpClick();
    c2.Advance(100);
    control.SpinButton1DownClick();
    c2.Advance(100);
    EXPECT_EQ(control.Status(), -1);
    control.SpinButton1DownClick();
    c2.Advance(100);
    EXPECT_EQ(control.Position(), 0);
    EXPECT_EQ(control.Status(), 0);
    EXPECT_FALSE(control.Down());
}

TEST_F(RodTest, ControlRodTakesOneStepPerClickAndKeepsItsStatus) {
    rod.SetRodEnabled(true);
    rod.SpinButton1UpClick();
    Ticks(10);
    EXPECT_EQ(ShownPosition(), 1);
    EXPECT_EQ(rod.Status(), 1);
    EXPECT_FALSE(rod.Up());
}

TEST_F(RodTest, SafetyRodClimbsToTheTopInSixtySecondsAlongItsWorthCurve) {
    rod.SetMaxErt(2.0);
    SafetyRodAt(0);
    rod.SpinButton1DownClick(); // a tick at 0 computes the worth there
    Ticks(1);
    std::map<int, double> worth{{0, rod.Ertekesseg()}};
    rod.SpinButton1UpClick();
    for (int t = 1; t <= 600; ++t) {
        Ticks(1);
        worth[ShownPosition()] = rod.Ertekesseg();
        ASSERT_EQ(rod.Status(), 1) << t;
    }
    EXPECT_EQ(ShownPosition(), 600);
    EXPECT_EQ(clock.Now(), 60100);
    Ticks(1);
    EXPECT_EQ(rod.Status(), 2);
    EXPECT_EQ(rod.Shape1->y(), 25);
    const std::pair<int, double> expected[] = {{0, 2.0},   {99, 2.0},  {100, 2.0}, {101, 1.995},
                                               {300, 1.0}, {500, 0.0}, {600, 0.0}};
    for (const auto& [position, value] : expected) EXPECT_DOUBLE_EQ(worth[position], value) << position;
}

TEST_F(RodTest, BarTopFollowsThePosition) {
    SafetyRodAt(301);
    Ticks(1);
    EXPECT_EQ(rod.Shape1->y(), 325 - 150);
}

TEST_F(RodTest, DisabledRodIgnoresClicksButGoesOnWithAClimb) {
    rod.SetBV(true);
    rod.SpinButton1UpClick(); // not enabled yet
    Ticks(5);
    EXPECT_EQ(ShownPosition(), 0);
    EXPECT_FALSE(rod.Up());

    rod.SetRodEnabled(true);
    rod.SpinButton1UpClick();
    Ticks(5);
    rod.SetRodEnabled(false);
    rod.SpinButton1DownClick(); // ignored
    Ticks(5);
    EXPECT_EQ(ShownPosition(), 10);
    EXPECT_TRUE(rod.Up());
    EXPECT_FALSE(rod.SpinButt->isVisibleTo(&rod));
}

TEST_F(RodTest, SpinButtonShowsWithEnabledAndIsDisabledForAControlRodUnderAuto) {
    rod.show();
    rod.SetRodEnabled(true);
    EXPECT_FALSE(rod.SpinButt->isVisible()); // shown at the next tick
    Ticks(1);
    ASSERT_TRUE(rod.SpinButt->isVisible());
    EXPECT_TRUE(rod.SpinButt->isEnabled());
    QTest::mouseClick(rod.SpinButt->UpButton(), Qt::LeftButton);
    Ticks(1);
    EXPECT_EQ(ShownPosition(), 1);

    rod.SetAuto(true);
    Ticks(1);
    EXPECT_FALSE(rod.SpinButt->isEnabled());
    QTest::mouseClick(rod.SpinButt->DownButton(), Qt::LeftButton);
    Ticks(1);
    EXPECT_EQ(ShownPosition(), 1); // the disabled button does nothing
    rod.SpinButton1UpClick();      // automatic control calls the handler itself
    Ticks(1);
    EXPECT_EQ(ShownPosition(), 2);

    rod.SetBV(true); // a safety rod's button stays usable under Auto
    Ticks(1);
    EXPECT_TRUE(rod.SpinButt->isEnabled());
}

// An enabled rod with its spin button shown, and the clock 50 ms past a rod
// tick, so that every click falls between two ticks.
class HeldRodTest : public RodTest {
protected:
    void SetUp() override {
        rod.show();
        rod.SetRodEnabled(true);
        Ticks(1);
        clock.Advance(50);
        ASSERT_TRUE(rod.SpinButt->isVisible());
    }
    QSignalSpy ups{rod.SpinButt, &TSpinButton::UpClick};
    QSignalSpy downs{rod.SpinButt, &TSpinButton::DownClick};
};

TEST_F(HeldRodTest, HoldingAButtonRepeatsItsClickOnTheRodsClock) {
    // Clicks after the press: one at once, the first repeat at 400 ms, then
    // one every 100 ms.
    const std::pair<int, int> heldFor[] = {{0, 1},   {399, 1},  {400, 2},  {499, 2},
                                           {500, 3}, {1000, 8}, {2000, 18}};
    QTest::mousePress(rod.SpinButt->UpButton(), Qt::LeftButton);
    std::int64_t pressedAt = clock.Now();
    for (const auto& [ms, clicks] : heldFor) {
        clock.Advance(pressedAt + ms - clock.Now());
        EXPECT_EQ(ups.count(), clicks) << "held " << ms << " ms";
    }
    QTest::mouseRelease(rod.SpinButt->UpButton(), Qt::LeftButton);
    Ticks(10);
    EXPECT_EQ(ups.count(), 18) << "the repeat ends with the release";
    // A control rod took one step per click: 2 s held is 18 steps, not 1.
    EXPECT_EQ(ShownPosition(), 18);

    // A short click is one click, and the down button repeats the same way.
    QTest::mouseClick(rod.SpinButt->UpButton(), Qt::LeftButton);
    Ticks(10);
    EXPECT_EQ(ups.count(), 19);
    QTest::mousePress(rod.SpinButt->DownButton(), Qt::LeftButton);
    clock.Advance(650);
    QTest::mouseRelease(rod.SpinButt->DownButton(), Qt::LeftButton);
    Ticks(10);
    EXPECT_EQ(downs.count(), 4);
    EXPECT_EQ(ShownPosition(), 19 - 4);
}

TEST_F(HeldRodTest, KeysWorkTheFocusedRodWithTheSameRepeat) {
    // The spin button takes the focus by Tab and by a click on it.
    EXPECT_EQ(rod.SpinButt->focusPolicy(), Qt::StrongFocus);
    QTest::mouseClick(rod.SpinButt->UpButton(), Qt::LeftButton);
    EXPECT_EQ(rod.focusWidget(), rod.SpinButt);
    EXPECT_EQ(rod.Edit1->focusPolicy(), Qt::NoFocus); // the read-outs take no keys
    Ticks(1);
    ups.clear();

    QTest::keyPress(rod.SpinButt, Qt::Key_Up);
    EXPECT_EQ(ups.count(), 1);
    EXPECT_TRUE(rod.SpinButt->UpButton()->isDown());
    // The system's own key repeat while the key is held adds nothing.
    QKeyEvent systemRepeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(rod.SpinButt, &systemRepeat);
    EXPECT_EQ(ups.count(), 1);
    clock.Advance(600);
    EXPECT_EQ(ups.count(), 4);
    QTest::keyRelease(rod.SpinButt, Qt::Key_Up);
    EXPECT_FALSE(rod.SpinButt->UpButton()->isDown());
    Ticks(10);
    EXPECT_EQ(ups.count(), 4);
    EXPECT_EQ(ShownPosition(), 1 + 4);

    QTest::keyClick(rod.SpinButt, Qt::Key_Down);
    Ticks(10);
    EXPECT_EQ(downs.count(), 1);
    EXPECT_EQ(ShownPosition(), 4);
    QTest::keyClick(rod.SpinButt, Qt::Key_Up, Qt::ShiftModifier); // not the rod's key
    EXPECT_EQ(ups.count(), 4);
}

// A held button stops repeating when it can no longer be worked.
TEST_F(HeldRodTest, RepeatEndsWhenTheButtonIsDisabledHiddenOrLosesTheKey) {
    const struct {
        const char* name;
        std::function<void(TCntrlRod&)> end;
    } cases[] = {
        {"automatic control disables it", [](TCntrlRod& r) { r.SetAuto(true); }},
        {"the rod is no longer enabled", [](TCntrlRod& r) { r.SetRodEnabled(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rod.SetAuto(false);
        rod.SetRodEnabled(true);
        Ticks(1);
        ASSERT_TRUE(rod.SpinButt->isVisible() && rod.SpinButt->isEnabled());
        ups.clear();
        QTest::mousePress(rod.SpinButt->UpButton(), Qt::LeftButton);
        clock.Advance(450);
        c.end(rod);
        clock.Advance(1000); // the rod's tick disables or hides the button
        const int clicks = ups.count();
        EXPECT_LE(clicks, 4);
        clock.Advance(1000);
        EXPECT_EQ(ups.count(), clicks);
        QTest::mouseRelease(rod.SpinButt->UpButton(), Qt::LeftButton);
    }
    // A held key whose release goes to another widget (focus moves only in
    // the active window).
    rod.SetAuto(false);
    rod.SetRodEnabled(true);
    Ticks(1);
    QApplication::setActiveWindow(&rod);
    rod.SpinButt->setFocus();
    ups.clear();
    QTest::keyPress(rod.SpinButt, Qt::Key_Up);
    rod.Edit1->setFocusPolicy(Qt::StrongFocus);
    rod.Edit1->setFocus();
    clock.Advance(1000);
    EXPECT_EQ(ups.count(), 1);
    EXPECT_FALSE(rod.SpinButt->UpButton()->isDown());
}

TEST_F(RodTest, PropertiesReadAndWriteTheirFieldsOnly) {
    EXPECT_TRUE(rod.setProperty("Enabled", true));
    EXPECT_TRUE(rod.RodEnabled());
    EXPECT_TRUE(rod.isEnabled());
    EXPECT_FALSE(rod.SpinButt->isVisibleTo(&rod)); // no side effect until the tick
    rod.setProperty("Caption", QStringLiteral("BV1"));
    rod.setProperty("MaxErt", 2.3);
    rod.setProperty("BV", true);
    EXPECT_EQ(rod.Edit2->text(), QString());
    Ticks(1);
    EXPECT_EQ(rod.Edit2->text(), QStringLiteral("BV1"));
    EXPECT_DOUBLE_EQ(rod.property("Ertekesseg").toDouble(), 2.3);
    EXPECT_TRUE(rod.BV());
    // Status reads the motion status; a write goes elsewhere.
    rod.setProperty("Status", 2);
    EXPECT_EQ(rod.property("Status").toInt(), 0);
    for (const char* name : {"Up", "Down", "Auto", "Scram"})
        EXPECT_TRUE(rod.property(name).isValid()) << name;
}

} // namespace

// The rod under a desk clock that may run fast over the wall clock: how long
// a button is held is the operator's wall time, the repeat is the drive's
// desk time.
class FastRodTest : public ::testing::Test {
protected:
    void SetUp() override {
        rod.SpinButt->SetHandClock(wall);
        rod.show();
        rod.SetRodEnabled(true);
        wall.Advance(150);
        ASSERT_TRUE(rod.SpinButt->isVisible());
    }
    // Presses the up arrow by mouse or key, holds it for wallMs of the
    // wall clock, lets go, and gives the drive a second to finish.
    int StepsOfAHold(bool byKey, std::int64_t wallMs) {
        const int before = rod.Position();
        if (byKey)
            QTest::keyPress(rod.SpinButt, Qt::Key_Up);
        else
            QTest::mousePress(rod.SpinButt->UpButton(), Qt::LeftButton);
        wall.Advance(wallMs);
        if (byKey)
            QTest::keyRelease(rod.SpinButt, Qt::Key_Up);
        else
            QTest::mouseRelease(rod.SpinButt->UpButton(), Qt::LeftButton);
        wall.Advance(1000);
        return rod.Position() - before;
    }

    VirtualClock wall;
    DeskClock desk{wall};
    TCntrlRod rod{desk};
};

TEST_F(FastRodTest, ATapIsOneStepAndAHoldMovesAtTheDrivesRateAtEveryRate) {
    for (const int rate : {1, 10, 30}) {
        desk.SetRate(rate);
        for (const bool byKey : {false, true}) {
            SCOPED_TRACE(std::to_string(rate) + (byKey ? "x, key" : "x, mouse"));
            // Taps as a student makes them: 60 to 390 ms of the wall clock.
            for (const std::int64_t tap : {60, 100, 250, 390}) EXPECT_EQ(StepsOfAHold(byKey, tap), 1) << tap;
            // Held past the hand's delay: the first repeat at 400 ms of the
            // wall clock, then one step per 100 ms of desk time, which a
            // fast desk runs in batches of DeskClock::FastBatchMs.
            const int held = StepsOfAHold(byKey, 1000);
            const int expected = 2 + 600 * rate / 100;
            EXPECT_NEAR(held, expected, 1 + DeskClock::FastBatchMs * rate / 100);
        }
    }
}

TEST_F(FastRodTest, ARefusedPressIsNeitherClickedNorKeptNorHeld) {
    bool frozen = false;
    rod.SpinButt->Refuses = [&] { return frozen; };
    QSignalSpy ups{rod.SpinButt, &TSpinButton::UpClick};

    // While refused, a press and a click (as a script or the class makes it) do nothing, then or later.
    frozen = true;
    QTest::mousePress(rod.SpinButt->UpButton(), Qt::LeftButton);
    EXPECT_FALSE(rod.SpinButt->UpButton()->isDown());
    QTest::mouseRelease(rod.SpinButt->UpButton(), Qt::LeftButton);
    rod.SpinButt->UpButton()->click();
    QTest::keyClick(rod.SpinButt, Qt::Key_Up);
    wall.Advance(2000);
    frozen = false;
    wall.Advance(2000);
    EXPECT_EQ(ups.count(), 0);
    EXPECT_EQ(rod.Position(), 0);

    // A button held when the refusals begin stops at its next repeat, and
    // one let go does not start again.
    QTest::mousePress(rod.SpinButt->UpButton(), Qt::LeftButton);
    wall.Advance(600);
    const int clicks = ups.count();
    EXPECT_GE(clicks, 3);
    frozen = true;
    wall.Advance(1000);
    EXPECT_EQ(ups.count(), clicks);
    frozen = false;
    QTest::mousePress(rod.SpinButt->DownButton(), Qt::LeftButton);
    wall.Advance(600);
    rod.SpinButt->LetGo();
    wall.Advance(100); // the step asked for before
    const int downs = rod.Position();
    wall.Advance(2000);
    EXPECT_EQ(rod.Position(), downs);
    EXPECT_FALSE(rod.SpinButt->DownButton()->isDown());
}
