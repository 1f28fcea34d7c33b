/*
 * Tests the message box in two layers. The first layer is the pure functions: LayoutMsgBox turns
 * measured widths, line heights and flag bits into pixel positions, SplitMsgText cuts and splits
 * the text, and FitMsgLines wraps lines and cuts extra ones. The second layer is the real TSMsg
 * dialog, shown through SMsgBox and driven from inside its own modal event loop. The box tests
 * check that the widgets sit where the layout says, and that clicks, keys, underlined letters,
 * language captions and nested calls give the expected TMsgResult. Flags bits 0-2 pick the button
 * set, and bits 8-9 pick which shown button is the default.
 */
#include "dialogs/Mymsg.h"

#include "TempFolder.h"
#include "texts/LangText.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a layout input with a single value for both LineHeight and LineStep, so lines sit one
// height apart unless a test overrides LineStep afterwards.
TMsgLayoutIn Measured(int caption, std::vector<int> lines, int h, std::uint16_t flags) {
    TMsgLayoutIn in;
    in.CaptionWidth = caption;
    in.LineWidths = std::move(lines);
    in.LineHeight = h;
    in.LineStep = h;
    in.Flags = flags;
    return in;
}

// Shows how the numbers relate. W is the widest of caption, lines and button row; here the row
// wins with 197. The image is W+5 wide (202) and (lines+1)·h high (2·13 = 26). The window is
// image+40 wide (242) and image+78 high (104). The bevel is the image grown by 4 on each side. The
// line is centred in the image: (202-150)/2 = 26.
TEST(MsgLayout, WorkedExampleToThePixel) {
    // Button set 3, caption 100 pixels, one line of 150, h = 13.
    const TMsgLayoutOut out = LayoutMsgBox(Measured(100, {150}, 13, 3));
    EXPECT_EQ(out.W, 197); // Cancel 77 + Yes 55 + No 65
    EXPECT_EQ(out.Image, (TMsgRect{20, 12, 202, 26}));
    EXPECT_EQ(out.WindowWidth, 242);
    EXPECT_EQ(out.WindowHeight, 104);
    EXPECT_EQ(out.Bevel, (TMsgRect{16, 8, 210, 34}));
    const std::vector<TMsgButtonPlace> buttons = {{MsgCancel, 2, 47}, {MsgYes, 93, 47}, {MsgNo, 168, 47}};
    EXPECT_EQ(out.Buttons, buttons);
    EXPECT_EQ(out.LineX, std::vector<int>{26});
    EXPECT_EQ(out.LineY, std::vector<int>{2});
    EXPECT_EQ(out.FrontButton, MsgCancel);
}

// Each button set must list its buttons in this order, with strictly increasing left edges. Sets 6
// and 7 fall back to OK alone.
TEST(MsgLayout, ButtonSetsShowTheirButtonsLeftToRight) {
    const struct {
        std::uint16_t Flags;
        std::vector<TMsgButton> Shown;
    } cases[] = {
        {0, {MsgOK}},
        {1, {MsgOK, MsgCancel}},
        {2, {MsgAbort, MsgRetry, MsgIgnore}},
        {3, {MsgCancel, MsgYes, MsgNo}},
        {4, {MsgYes, MsgNo}},
        {5, {MsgCancel, MsgRetry}},
        {6, {MsgOK}},
        {7, {MsgOK}},
        {0xFC04, {MsgYes, MsgNo}}, // bits outside 0-2 and 8-9 change nothing
    };
    // The small caption and line keep W at the button row, so only the flags vary between cases.
    for (const auto& c : cases) {
        const TMsgLayoutOut out = LayoutMsgBox(Measured(10, {10}, 13, c.Flags));
        std::vector<TMsgButton> shown;
        // Starts below any left edge, so the first button always passes the increasing check.
        int lastLeft = -1000;
        for (const auto& b : out.Buttons) {
            shown.push_back(b.Button);
            EXPECT_GT(b.Left, lastLeft) << c.Flags;
            lastLeft = b.Left;
        }
        EXPECT_EQ(shown, c.Shown) << "flags " << c.Flags;
    }
    // High flag bits must not change the measured layout either, not only the list of buttons.
    EXPECT_EQ(LayoutMsgBox(Measured(10, {10}, 13, 0xFC04)).WindowWidth,
              LayoutMsgBox(Measured(10, {10}, 13, 4)).WindowWidth);
}

// Bits 8-9 give an index into the buttons shown, counted from the left. An index at or past the
// count shown gives -1 (no front button). For example, 0x104 is set 4 (Yes, No) with index 1,
// which gives No. 0x204 asks for index 2 of only two buttons, which gives -1.
TEST(MsgLayout, DefaultButtonCountsTheShownButtons) {
    const struct {
        std::uint16_t Flags;
        int Front;
    } cases[] = {
        {0x003, MsgCancel}, {0x103, MsgYes}, {0x203, MsgNo},     {0x303, -1}, // only three shown
        {0x204, -1},        {0x104, MsgNo},  {0x202, MsgIgnore}, {0x100, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutMsgBox(Measured(10, {10}, 13, c.Flags)).FrontButton, c.Front) << c.Flags;
}

// With empty text and caption, W is OK's 77 and the window is 82+40 = 122. The single button is
// centred: half the window (61) less half the button (77/2 = 38 in integer division).
TEST(MsgLayout, EmptyTextAndCaptionWithOk) {
    const TMsgLayoutOut out = LayoutMsgBox(Measured(0, {0}, 13, 0));
    EXPECT_EQ(out.W, 77);
    EXPECT_EQ(out.Image.Width, 82);
    EXPECT_EQ(out.WindowWidth, 122);
    EXPECT_EQ(out.Buttons, (std::vector<TMsgButtonPlace>{{MsgOK, 61 - 38, 47}}));
}

// Button widths below 40 are raised to 40; wider ones are kept as measured.
TEST(MsgLayout, NarrowButtonsMeetTheFloorOf40) {
    TMsgLayoutIn in = Measured(0, {0}, 13, 0);
    in.ButtonWidths[MsgOK] = 30;
    EXPECT_EQ(LayoutMsgBox(in).W, 40);
    in.ButtonWidths[MsgOK] = 41;
    EXPECT_EQ(LayoutMsgBox(in).W, 41);
}

// Three lines of 300, 0 and 101 pixels. The image is 305 wide, so the centred lefts are
// (305-300)/2 = 2, 305/2 = 152 and (305-101)/2 = 102. The tops advance by LineStep (15), not by
// LineHeight: 2, 17, 32. The image height still counts LineHeight: (3+1)·14.
TEST(MsgLayout, LinesStackAndCentre) {
    TMsgLayoutIn in = Measured(0, {300, 0, 101}, 14, 1);
    in.LineStep = 15;
    const TMsgLayoutOut out = LayoutMsgBox(in);
    EXPECT_EQ(out.W, 300);
    EXPECT_EQ(out.Image.Height, 4 * 14);
    EXPECT_EQ(out.Bevel.Height, 4 * 14 + 8);
    EXPECT_EQ(out.WindowHeight, 4 * 14 + 78);
    EXPECT_EQ(out.LineX, (std::vector<int>{2, 152, 102}));
    EXPECT_EQ(out.LineY, (std::vector<int>{2, 17, 32}));
}

// Only '\r' breaks a line. A trailing or lone '\r' leaves an empty last line, and empty text still
// yields one empty line.
TEST(MsgText, SplitsAtCarriageReturns) {
    const struct {
        std::string Text;
        std::vector<std::string> Lines;
    } cases[] = {
        {"", {""}},
        {"one line", {"one line"}},
        {"a\rb", {"a", "b"}},
        {"a\r", {"a", ""}},
        {"a\r\rb", {"a", "", "b"}},
        {"\ra", {"", "a"}},
        {"\r", {"", ""}},
        {"a\nb", {"a\nb"}},                 // only the carriage return separates
        {std::string("a\0b\rc", 5), {"a"}}, // the text ends at its zero
    };
    for (const auto& c : cases) EXPECT_EQ(SplitMsgText(c.Text), c.Lines);
}

// The 255-character cut counts UTF-8 characters, not bytes, and happens before splitting. The 300
// two-byte characters become 510 bytes, so the '\r' after them is cut away and one line remains.
TEST(MsgText, LongTextsAreCutTo255Characters) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "\xC5\x91"; // 300 characters, 600 bytes
    text += "\rsecond line";
    const auto lines = SplitMsgText(text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], text.substr(0, 2 * 255));
    // 250 'x' plus '\r' plus "abcd" is exactly 255 characters, so nothing is lost. One more 'e' is
    // the 256th character and is dropped.
    const std::string exact = std::string(250, 'x') + "\rabcd"; // 255 characters in all
    EXPECT_EQ(SplitMsgText(exact), (std::vector<std::string>{std::string(250, 'x'), "abcd"}));
    EXPECT_EQ(SplitMsgText(exact + "e").back(), "abcd");
}

// Runs fn once the box is up (from the event loop of its exec) and returns
// SMsgBox's result.
TMsgResult Ask(TSMsg& box, std::string_view text, std::string_view caption, std::uint16_t flags,
               std::function<void()> fn) {
    // A zero-delay single shot is only run once an event loop turns. Here that is the modal loop
    // inside SMsgBox, so fn runs while the box is up and must itself end the box, or SMsgBox never
    // returns.
    QTimer::singleShot(0, &box, std::move(fn));
    return SMsgBox(&box, text, caption, flags);
}

class MsgBoxTest : public ::testing::Test {
protected:
    // Clears the language file and the cached texts, so a language set by one test does not leak
    // into the next.
    void TearDown() override {
        LangFileName.clear();
        DiscardLangIni();
    }
};

// Set 3 (Cancel, Yes, No) with default index 0, so Cancel is in front. Two text lines give an
// image 3·font height tall.
TEST_F(MsgBoxTest, RealBoxMatchesItsLayout) {
    TSMsg box;
    TMsgResult result = Ask(box, "Save the results?\rSecond line", "Closing", 3, [&] {
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(box.windowTitle(), "Closing");
        EXPECT_EQ(box.Lines(), QStringList({"Save the results?", "Second line"}));
        const TMsgLayoutOut& l = box.Layout();
        EXPECT_EQ(box.size(), QSize(l.WindowWidth, l.WindowHeight));
        EXPECT_EQ(box.Bevel1->geometry(), QRect(l.Bevel.Left, l.Bevel.Top, l.Bevel.Width, l.Bevel.Height));
        // The image widget takes its left and top from the fixed 20, 12 of the layout, and its
        // size from the computed layout.
        EXPECT_EQ(box.Image1->geometry(), QRect(20, 12, l.Image.Width, l.Image.Height));
        const QFontMetrics fm(box.font());
        // W must be the larger of the button row (197 at the test widths) and the first line's
        // width in the box's actual font.
        EXPECT_EQ(l.W, std::max(197, fm.horizontalAdvance("Save the results?")));
        EXPECT_EQ(l.Image.Height, 3 * fm.height());
        for (const auto& place : l.Buttons) {
            EXPECT_TRUE(box.Button(place.Button)->isVisible());
            EXPECT_EQ(box.Button(place.Button)->pos(), QPoint(place.Left, place.Top));
        }
        // Every button, shown or hidden, carries an icon.
        for (int b = 0; b < MsgButtonCount; ++b)
            EXPECT_FALSE(box.Button(TMsgButton(b))->icon().isNull()) << b;
        for (auto* hidden : {box.OKBtn, box.AbortBtn, box.RetryBtn, box.IgnoreBtn})
            EXPECT_FALSE(hidden->isVisible());
        EXPECT_EQ(box.FocusButton(), box.CancelBtn);
        EXPECT_EQ(box.focusWidget(), box.CancelBtn); // takes the focus as the window activates
        // The first line is drawn, centred, in black on the surface.
        const QImage& bitmap = box.Image1->Bitmap();
        // Looks for any dark pixel in the first 40 columns of the first line's cell. This proves
        // the text was painted at LineX[0] and not left blank.
        bool dark = false;
        for (int x = l.LineX[0]; x < l.LineX[0] + 40; ++x)
            for (int y = 2; y < 2 + fm.height(); ++y) dark |= qGray(bitmap.pixel(x, y)) < 100;
        EXPECT_TRUE(dark);
        // The corner outside the text keeps the palette's Base colour, which is the surface's
        // background.
        EXPECT_EQ(bitmap.pixel(1, 1), QApplication::palette().color(QPalette::Base).rgb());
        // Clicking Yes ends the modal loop. SMsgBox then returns Yes and the box is hidden.
        QTest::mouseClick(box.YesBtn, Qt::LeftButton);
    });
    EXPECT_EQ(result, TMsgResult::Yes);
    EXPECT_FALSE(box.isVisible());
}

// One box is reused across all cases. This also checks that each SMsgBox call resets the buttons
// shown from the new flags.
TEST_F(MsgBoxTest, EachButtonGivesItsResult) {
    TSMsg box;
    const struct {
        std::uint16_t Flags;
        TMsgButton Button;
        TMsgResult Result;
    } cases[] = {
        {0, MsgOK, TMsgResult::OK},         {1, MsgCancel, TMsgResult::Cancel},
        {2, MsgAbort, TMsgResult::Abort},   {2, MsgRetry, TMsgResult::Retry},
        {2, MsgIgnore, TMsgResult::Ignore}, {4, MsgYes, TMsgResult::Yes},
        {4, MsgNo, TMsgResult::No},         {5, MsgRetry, TMsgResult::Retry},
        {1, MsgOK, TMsgResult::OK},         {7, MsgOK, TMsgResult::OK},
    };
    for (const auto& c : cases) {
        const TMsgResult r = Ask(box, "text", "caption", c.Flags, [&] {
            ASSERT_TRUE(box.Button(c.Button)->isVisible());
            QTest::mouseClick(box.Button(c.Button), Qt::LeftButton);
        });
        EXPECT_EQ(r, c.Result) << "flags " << c.Flags << " button " << c.Button;
    }
}

// Escape answers Cancel when Cancel is shown, and No in the Yes/No set. In sets 0 and 2 it does
// nothing. Return and Enter press the front button: 0x101 is set 1 (OK, Cancel) with index 1,
// which gives Cancel.
TEST_F(MsgBoxTest, KeysAndTheFrame) {
    TSMsg box;
    const struct {
        std::uint16_t Flags;
        Qt::Key Key;
        TMsgResult Result; // None: the key does nothing, the test then presses the focused button
    } cases[] = {
        {3, Qt::Key_Escape, TMsgResult::Cancel},     {4, Qt::Key_Escape, TMsgResult::No},
        {1, Qt::Key_Escape, TMsgResult::Cancel},     {5, Qt::Key_Escape, TMsgResult::Cancel},
        {0, Qt::Key_Escape, TMsgResult::None},       {2, Qt::Key_Escape, TMsgResult::None},
        {0x103, Qt::Key_Return, TMsgResult::Yes},    {0x203, Qt::Key_Enter, TMsgResult::No},
        {0x003, Qt::Key_Return, TMsgResult::Cancel}, {0x101, Qt::Key_Return, TMsgResult::Cancel},
    };
    for (const auto& c : cases) {
        bool stillUp = false;
        const TMsgResult r = Ask(box, "text", "caption", c.Flags, [&] {
            QWidget* focus = box.focusWidget();
            EXPECT_EQ(focus, box.FocusButton());
            // Falls back to the box itself if no widget holds focus, so the key is still
            // delivered.
            QTest::keyClick(focus ? focus : &box, c.Key);
            stillUp = box.isVisible();
            // If the key left the box up, the test presses the front button so that exec returns
            // and the loop can go on.
            if (stillUp) box.FocusButton()->click();
        });
        EXPECT_EQ(stillUp, c.Result == TMsgResult::None) << "flags " << c.Flags;
        if (c.Result != TMsgResult::None) {
            EXPECT_EQ(r, c.Result) << "flags " << c.Flags;
        }
    }
    // Closing by the frame counts as Cancel, also where no Cancel is shown.
    for (std::uint16_t flags : {0, 3, 4})
        EXPECT_EQ(Ask(box, "t", "c", flags, [&] { box.close(); }), TMsgResult::Cancel);
    // Any other end gives None.
    EXPECT_EQ(Ask(box, "t", "c", 0, [&] { box.done(42); }), TMsgResult::None);
}

// In set 3, the letter marked with '&' on Yes or No answers at once without Alt, and Shift is
// still accepted. Control, or a letter that no caption underlines, does nothing. The test then
// clicks Cancel, so the expected result becomes Cancel.
TEST_F(MsgBoxTest, UnderlinedLettersAnswerWithoutAlt) {
    TSMsg box;
    const struct {
        const char* Yes;
        const char* No;
        const char* Typed;
        Qt::KeyboardModifiers Modifiers;
        TMsgResult Result; // None: the letter does nothing
    } cases[] = {
        {"&Igen", "&Nem", "i", Qt::NoModifier, TMsgResult::Yes},
        {"&Igen", "&Nem", "n", Qt::NoModifier, TMsgResult::No},
        {"&Yes", "&No", "y", Qt::NoModifier, TMsgResult::Yes},
        {"&Yes", "&No", "N", Qt::ShiftModifier, TMsgResult::No},
        {"&Yes", "&No", "i", Qt::NoModifier, TMsgResult::None},
        {"&Yes", "&No", "y", Qt::ControlModifier, TMsgResult::None},
    };
    for (const auto& c : cases) {
        box.YesBtn->setText(QString::fromUtf8(c.Yes));
        box.NoBtn->setText(QString::fromUtf8(c.No));
        bool stillUp = false;
        const TMsgResult r = Ask(box, "text", "caption", 3, [&] {
            const QString typed = QString::fromUtf8(c.Typed);
            QWidget* focus = box.focusWidget();
            // Qt key codes for letters equal the upper-case Unicode value, so the typed character
            // is upper-cased to form the key.
            QTest::keyClick(focus ? focus : &box, static_cast<Qt::Key>(typed.toUpper()[0].unicode()),
                            c.Modifiers);
            stillUp = box.isVisible();
            if (stillUp) box.CancelBtn->click();
        });
        EXPECT_EQ(r, c.Result == TMsgResult::None ? TMsgResult::Cancel : c.Result) << c.Yes << " " << c.Typed;
        EXPECT_EQ(stillUp, c.Result == TMsgResult::None) << c.Yes << " " << c.Typed;
    }
}

// The front button persists on the box between calls. A default index beyond the shown buttons
// leaves the previous front button in place rather than clearing it.
TEST_F(MsgBoxTest, TabOrderKeepsTheLastDefault) {
    TSMsg box;
    // Yes goes to the front; a later call whose default lies beyond the shown
    // buttons leaves it there.
    EXPECT_EQ(Ask(box, "t", "c", 0x103,
                  [&] {
                      EXPECT_EQ(box.FocusButton(), box.YesBtn);
                      box.NoBtn->click();
                  }),
              TMsgResult::No);
    // 0x304 asks for index 3 of two buttons. Yes, set in front by the previous call, keeps both
    // the front place and the focus.
    EXPECT_EQ(Ask(box, "t", "c", 0x304,
                  [&] {
                      EXPECT_EQ(box.FocusButton(), box.YesBtn);
                      EXPECT_EQ(box.focusWidget(), box.YesBtn);
                      box.NoBtn->click();
                  }),
              TMsgResult::No);
    EXPECT_EQ(Ask(box, "t", "c", 0x104,
                  [&] {
                      EXPECT_EQ(box.FocusButton(), box.NoBtn);
                      box.NoBtn->click();
                  }),
              TMsgResult::No);
    // 0x303 is again out of range for three buttons, so No, put in front by 0x104, stays in front.
    EXPECT_EQ(Ask(box, "t", "c", 0x303,
                  [&] {
                      EXPECT_EQ(box.FocusButton(), box.NoBtn); // No stays in front of Cancel and Yes
                      box.YesBtn->click();
                  }),
              TMsgResult::Yes);
}

// SetTexts reads each caption from the language file by key: S0001 OK, S0002 Cancel, S0014 Abort,
// S0015 Yes, S0016 Ignore, S0017 No, S0018 Retry. With no language file set, every caption reads
// "None".
TEST_F(MsgBoxTest, CaptionsComeFromTheLanguage) {
    TTempFolder dir;
    dir.Write("lang.ini",
              "[General]\nS0001=Okay\nS0002=Stop\nS0014=Quit\nS0015=&Ja\nS0016=Skip\nS0017=N&ein\n"
              "S0018=&Nochmal\n");
    TSMsg box;
    EXPECT_EQ(box.RetryBtn->text(), "&Ismét"); // the design caption until the texts are set
    box.SetTexts();                            // no language yet: every caption reads None
    for (int b = 0; b < MsgButtonCount; ++b) EXPECT_EQ(box.Button(TMsgButton(b))->text(), "None") << b;
    LangFileName = dir.Dir() + "lang.ini";
    box.SetTexts();
    const std::pair<QPushButton*, const char*> expected[] = {
        {box.OKBtn, "Okay"},     {box.CancelBtn, "Stop"}, {box.AbortBtn, "Quit"}, {box.RetryBtn, "&Nochmal"},
        {box.IgnoreBtn, "Skip"}, {box.YesBtn, "&Ja"},     {box.NoBtn, "N&ein"},
    };
    for (const auto& [button, text] : expected) EXPECT_EQ(button->text(), QString::fromUtf8(text));
    // The "&" marks the letter that presses the button with Alt (the button
    // goes down at once and clicks when its press animation ends).
    EXPECT_EQ(Ask(box, "t", "c", 4,
                  [&] {
                      QApplication::setActiveWindow(&box); // shortcuts act in the active window
                      // "N&ein" underlines e, so Alt+E presses No. The click itself comes later,
                      // when the press animation ends, so the test clicks No to finish.
                      QTest::keyClick(&box, Qt::Key_E, Qt::AltModifier);
                      EXPECT_TRUE(box.NoBtn->isDown());
                      EXPECT_FALSE(box.YesBtn->isDown());
                      box.NoBtn->click();
                  }),
              TMsgResult::No);
}

// A zero-interval timer keeps firing while SMsgBox waits, which proves the modal loop serves other
// events. On the fifth tick it clicks OK. After return, no further tick runs before the count is
// checked.
TEST_F(MsgBoxTest, EventLoopRunsWhileTheBoxIsUp) {
    TSMsg box;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 5) box.OKBtn->click();
    });
    timer.start();
    EXPECT_EQ(SMsgBox(&box, "t", "c", 0), TMsgResult::OK);
    EXPECT_EQ(ticks, 5);
}

// A nested SMsgBox on a box that is already up returns None and leaves title, lines and buttons
// untouched. The outer call still gets its own answer. A null box also gives None.
TEST_F(MsgBoxTest, ASecondCallWhileUpLeavesTheBoxAlone) {
    TSMsg box;
    TMsgResult inner = TMsgResult::Cancel;
    const TMsgResult outer = Ask(box, "first", "First", 4, [&] {
        inner = SMsgBox(&box, "second", "Second", 0);
        EXPECT_EQ(box.windowTitle(), "First");
        EXPECT_EQ(box.Lines(), QStringList({"first"}));
        EXPECT_TRUE(box.YesBtn->isVisible());
        box.YesBtn->click();
    });
    EXPECT_EQ(inner, TMsgResult::None);
    EXPECT_EQ(outer, TMsgResult::Yes);
    EXPECT_EQ(SMsgBox(nullptr, "t", "c", 0), TMsgResult::None);
}

// The box is recentred on each call, even when a longer text makes it wider. Two pixels of slack
// allow for rounding the centre.
TEST_F(MsgBoxTest, CentredOverTheMainWindowEachTime) {
    QWidget mainWindow;
    mainWindow.setGeometry(100, 80, 600, 400);
    mainWindow.show();
    TSMsg box(&mainWindow);
    for (const char* text : {"short", "a much longer question that makes the box wider than before"}) {
        Ask(box, text, "c", 0, [&] {
            const QPoint offset = box.geometry().center() - mainWindow.frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 2) << text;
            box.OKBtn->click();
        });
    }
}

// A text wider or taller than the screen leaves room enough: the box stays on
// the screen, every line lies inside the drawing surface and is drawn, and
// what does not fit is wrapped onto the next line or cut.
TEST_F(MsgBoxTest, LongTextsWrapAndCutToTheScreenAndTheSurface) {
    // The screen size comes from the screen the box is on, so the limits checked below are that
    // screen's available area.
    TSMsg box;
    const QRect screen = box.screen()->availableGeometry();
    const QFontMetrics fm(box.font());
    // Adds 11-byte words until there are at least 240 bytes, which keeps the text under the
    // 255-character cut so that only wrapping shortens it.
    std::string words;
    while (words.size() < 240) words += "reactivity ";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"one word of 255 letters", std::string(255, 'W')},
        {"words", words},
        {"128 lines",
         [] {
             std::string tall;
             // 127 pairs of "x\r" give 128 lines, the last one empty, which is more than the
             // surface can hold.
             for (int i = 0; i < 127; ++i) tall += "x\r";
             return tall;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A 300-character caption and set 2 (three buttons) widen the box as well, so the width
        // has to be clamped too.
        box.Prepare(c.text, std::string(300, 'C'), 2); // a caption wider than the screen as well
        const TMsgLayoutOut& l = box.Layout();
        EXPECT_LE(l.WindowWidth, screen.width());
        EXPECT_LE(l.WindowHeight, screen.height());
        EXPECT_LE(l.Image.Width, TMsgImage::BitmapWidth);
        EXPECT_LE(l.Image.Height, TMsgImage::BitmapHeight);
        // The drawing surface keeps its fixed 800×640 bitmap whatever the layout, and the image
        // area must fit inside it.
        EXPECT_EQ(box.Image1->Bitmap().size(), QSize(800, 640));
        ASSERT_GT(box.Lines().size(), 1);
        // Checks every line after fitting: its left edge, its measured width and its cell height
        // all lie within the image.
        for (int i = 0; i < box.Lines().size(); ++i) {
            EXPECT_GE(l.LineX[i], 0) << i;
            EXPECT_LE(l.LineX[i] + fm.horizontalAdvance(box.Lines()[i]), l.Image.Width) << i;
            EXPECT_LE(l.LineY[i] + fm.height(), l.Image.Height) << i;
        }
        for (const auto& place : l.Buttons)
            EXPECT_LE(place.Top + box.Button(place.Button)->height(), l.WindowHeight);
    }
    // Nothing of the words is lost in the wrapping, only the blanks at the breaks.
    box.Prepare(words, "c", 0);
    // Wrapping only drops blanks at the breaks, so joining the lines with single blanks gives the
    // words back.
    EXPECT_EQ(box.Lines().join(QLatin1Char(' ')).toStdString(), words);
    // The letters are broken across lines, none lost.
    box.Prepare(std::string(255, 'W'), "c", 0);
    // A word with no blanks is broken between letters, and joining the pieces gives every letter
    // back.
    EXPECT_EQ(box.Lines().join(QString()).toStdString(), std::string(255, 'W'));
}

// The wrapping and cutting, with one pixel per character.
TEST(MsgText, FitWrapsAtBlanksBreaksLongWordsAndCutsExtraLines) {
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so a width is one per
    // character, not per byte.
    const auto chars = [](std::string_view s) {
        int n = 0;
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;
        return n;
    };
    using Lines = std::vector<std::string>;
    const struct {
        Lines in;
        int maxWidth, maxLines;
        Lines out;
    } cases[] = {
        {{"fits"}, 4, 10, {"fits"}},
        {{"aaa bbb ccc"}, 7, 10, {"aaa bbb", "ccc"}},
        {{"aaa bbb ccc"}, 3, 10, {"aaa", "bbb", "ccc"}},
        {{"aaa    bbb"}, 5, 10, {"aaa", "bbb"}},         // the blanks at a break go
        {{"aaa bbb   "}, 7, 10, {"aaa bbb"}},            // trailing blanks beyond the room go too
        {{"abcdefghij"}, 4, 10, {"abcd", "efgh", "ij"}}, // a word wider than the room
        {{"ab cdefghij"}, 4, 10, {"ab", "cdef", "ghij"}},
        {{"", "x"}, 4, 10, {"", "x"}}, // empty lines stay
        {{"\xC5\x91\xC5\x91\xC5\x91\xC5\x91\xC5\x91"},
         2,
         10,
         {"\xC5\x91\xC5\x91", "\xC5\x91\xC5\x91", "\xC5\x91"}}, // characters, not bytes
        {{"a", "b", "c"}, 4, 2, {"a", "b\u2026"}},
        {{"abcd", "efgh", "ijkl"}, 4, 2, {"abcd", "efg\u2026"}}, // the mark takes the last room
        {{"abcdefgh"}, 4, 1, {"abc\u2026"}},
        {{"a", "b"}, 4, 0, {"a\u2026"}}, // at least one line
    };
    // Besides the expected lines, no output line may exceed the width, the ellipsis included. When
    // lines are cut, the ellipsis replaces the last character of the last line kept, and at least
    // one line is always kept.
    for (const auto& c : cases) {
        const Lines out = FitMsgLines(c.in, c.maxWidth, c.maxLines, chars);
        EXPECT_EQ(out, c.out) << c.in.front() << " in " << c.maxWidth << " x " << c.maxLines;
        for (const std::string& line : out) EXPECT_LE(chars(line), c.maxWidth) << line;
    }
    // Without a limit the caption counts in full; with one, at most the limit.
    TMsgLayoutIn in = Measured(900, {10}, 13, 0);
    EXPECT_EQ(LayoutMsgBox(in).W, 900);
    in.MaxWidth = 600;
    EXPECT_EQ(LayoutMsgBox(in).W, 600);
}

} // namespace
