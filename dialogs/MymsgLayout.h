#pragma once
// The geometry of the message box as a pure computation over measured widths:
// no widgets, no fonts, so every pixel can be checked. All divisions truncate.

#include "platform/MsgResult.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The message box's buttons in the order in which the window holds them; the
// layout walks them in this order.
enum TMsgButton { MsgOK, MsgCancel, MsgAbort, MsgRetry, MsgIgnore, MsgYes, MsgNo, MsgButtonCount };

// The result of each button, in window order.
inline constexpr std::array<TMsgResult, MsgButtonCount> MsgButtonResult = {
    TMsgResult::OK,     TMsgResult::Cancel, TMsgResult::Abort, TMsgResult::Retry,
    TMsgResult::Ignore, TMsgResult::Yes,    TMsgResult::No};

// Design widths of the buttons, in window order, and their common height.
inline constexpr std::array<int, MsgButtonCount> MsgButtonDesignWidth = {77, 77, 89, 65, 89, 55, 65};
inline constexpr int MsgButtonDesignHeight = 27;

// The longest text the box shows, in characters; a longer one is cut there.
inline constexpr std::size_t MsgTextMaxChars = 255;

// Flags: bits 0-2 the button set, bits 8-9 the default button.
inline int MsgButtonSet(std::uint16_t flags) {
    return flags & 0x7;
}
inline int MsgDefaultButton(std::uint16_t flags) {
    return (flags >> 8) & 0x3;
}

// Whether a button belongs to a button set: 0 OK; 1 OK, Cancel; 2 Abort, Retry,
// Ignore; 3 Yes, No, Cancel; 4 Yes, No; 5 Retry, Cancel; 6 and 7 OK.
bool MsgButtonInSet(int buttonSet, TMsgButton button);

// The lines of a text: a carriage return separates them; the text ends at its
// first zero byte and is cut to MsgTextMaxChars characters first. An empty
// text is one empty line.
std::vector<std::string> SplitMsgText(std::string_view text);

// The lines as the box shows them, each at most maxWidth pixels wide as
// `width` measures it: a wider line is wrapped at its last blank that lets
// the part before it fit (the blanks at the break are dropped), and a word
// wider than maxWidth is broken between characters. With more than maxLines
// lines (maxLines >= 1) the rest is cut and the last line kept ends in "…".
std::vector<std::string> FitMsgLines(const std::vector<std::string>& lines, int maxWidth, int maxLines,
                                     const std::function<int(std::string_view)>& width);

struct TMsgLayoutIn {
    int CaptionWidth = 0; // the caption in the window's font
    int MaxWidth = 0;     // the widest the text area may be (0: no limit); the caption counts at most this
    std::vector<int> LineWidths; // each line on the drawing surface
    int LineHeight = 0;          // height of "fj" on the drawing surface
    int LineStep = 0;            // height of "jf": the step between lines
    std::uint16_t Flags = 0;
    std::array<int, MsgButtonCount> ButtonWidths = MsgButtonDesignWidth;
    int ButtonHeight = MsgButtonDesignHeight; // height of the OK button
    int BevelLeft = 16, BevelTop = 8;         // the frame's place never changes
};

struct TMsgRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TMsgRect&) const = default;
};

struct TMsgButtonPlace {
    TMsgButton Button = MsgOK;
    int Left = 0, Top = 0;
    bool operator==(const TMsgButtonPlace&) const = default;
};

struct TMsgLayoutOut {
    int W = 0; // the widest of caption, buttons and lines (at least 40)
    int WindowWidth = 0, WindowHeight = 0;
    TMsgRect Bevel, Image;
    std::vector<TMsgButtonPlace> Buttons; // the shown buttons, left to right
    int FrontButton = -1;                 // the button put first in the tab order, or -1
    std::vector<int> LineX, LineY;        // where each line is drawn on the image
};

TMsgLayoutOut LayoutMsgBox(const TMsgLayoutIn& in);
