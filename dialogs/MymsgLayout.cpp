/*
 * Computes the message box's text lines and geometry from numbers alone, without widgets or fonts.
 * SplitMsgText cuts and splits the raw text, and FitMsgLines wraps and limits the lines against a
 * caller's width function. LayoutMsgBox turns the measured widths, flags and frame position into
 * window, frame, image, line and button places. MsgButtonInSet decides which buttons take part.
 */
#include "dialogs/MymsgLayout.h"

#include "platform/TextEncoding.h"

#include <algorithm>

bool MsgButtonInSet(int buttonSet, TMsgButton button) {
    switch (buttonSet) {
    case 1:
        return button == MsgOK || button == MsgCancel;
    case 2:
        return button == MsgAbort || button == MsgRetry || button == MsgIgnore;
    case 3:
        return button == MsgYes || button == MsgNo || button == MsgCancel;
    case 4:
        return button == MsgYes || button == MsgNo;
    case 5:
        return button == MsgRetry || button == MsgCancel;
    default:
        return button == MsgOK; // 0, 6 and 7
    }
}

std::vector<std::string> SplitMsgText(std::string_view text) {
    // The zero byte is searched first, so the 255-character limit counts only characters before
    // it. Utf8PrefixBytes keeps the cut on a character boundary.
    text = text.substr(0, text.find('\0'));
    text = text.substr(0, Utf8PrefixBytes(text, MsgTextMaxChars));
    std::vector<std::string> lines;
    std::size_t cr;
    while ((cr = text.find('\r')) != std::string_view::npos) {
        lines.emplace_back(text.substr(0, cr));
        text.remove_prefix(cr + 1);
    }
    // The text after the last carriage return becomes a line even when empty, so a trailing "\r"
    // yields an empty last line.
    lines.emplace_back(text);
    return lines;
}

namespace {

// Byte offsets of the character boundaries of a UTF-8 text, 0 and its end included.
std::vector<std::size_t> CharBoundaries(std::string_view text) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) at.push_back(i);
    at.push_back(text.size());
    return at;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

void WrapLine(std::string_view rest, int maxWidth, const std::function<int(std::string_view)>& width,
              std::vector<std::string>& out) {
    while (width(rest) > maxWidth) {
        const std::vector<std::size_t> at = CharBoundaries(rest);
        // The longest prefix that fits, at least one character.
        std::size_t fit = at[1];
        // The first character is always taken, so each round makes progress even when one
        // character alone is too wide.
        for (std::size_t k = 2; k < at.size() && width(rest.substr(0, at[k])) <= maxWidth; ++k) fit = at[k];
        // Break at the last blank up to there (a blank just after it counts too).
        std::size_t blank = rest.substr(0, fit + 1).rfind(' ');
        // A blank that only leading blanks precede would give an empty line, so the word is broken
        // between characters instead.
        if (blank != std::string_view::npos && !TrimBlanks(rest.substr(0, blank)).empty()) {
            std::string_view line = rest.substr(0, blank);
            while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
            out.emplace_back(line);
            rest.remove_prefix(blank);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            if (rest.empty()) return; // only blanks were left over
        } else {
            out.emplace_back(rest.substr(0, fit));
            rest.remove_prefix(fit);
            if (rest.empty()) return; // one character wider than the room
        }
    }
    out.emplace_back(rest);
}

} // namespace

std::vector<std::string> FitMsgLines(const std::vector<std::string>& lines, int maxWidth, int maxLines,
                                     const std::function<int(std::string_view)>& width) {
    std::vector<std::string> out;
    for (const std::string& line : lines) WrapLine(line, maxWidth, width, out);
    if (maxLines < 1) maxLines = 1;
    if (out.size() > static_cast<std::size_t>(maxLines)) {
        out.resize(maxLines);
        static const std::string ellipsis = "\u2026";
        std::string last = out.back();
        // Characters are removed from the end, one UTF-8 character at a time, until the line with
        // "…" fits. An empty line gets the ellipsis alone, even if that is wider.
        while (!last.empty() && width(last + ellipsis) > maxWidth) {
            const std::vector<std::size_t> at = CharBoundaries(last);
            last.resize(at[at.size() - 2]);
        }
        out.back() = last + ellipsis;
    }
    return out;
}

TMsgLayoutOut LayoutMsgBox(const TMsgLayoutIn& in) {
    TMsgLayoutOut out;
    const int buttonSet = MsgButtonSet(in.Flags);
    const int defaultButton = MsgDefaultButton(in.Flags);

    // The image lies 4 pixels inside the frame.
    out.Image.Left = in.BevelLeft + 4;
    out.Image.Top = in.BevelTop + 4;

    // A caption wider than the text area may be is cut short by the frame.
    int w = in.MaxWidth > 0 ? std::min(in.CaptionWidth, in.MaxWidth) : in.CaptionWidth;
    // Only the buttons of the set are summed. For set 3 the design widths give 77 + 55 + 65 = 197.
    int buttonsWidth = 0, count = 0;
    for (int b = 0; b < MsgButtonCount; ++b) {
        if (!MsgButtonInSet(buttonSet, static_cast<TMsgButton>(b))) continue;
        buttonsWidth += in.ButtonWidths[b];
        ++count;
    }
    w = std::max(w, buttonsWidth);
    for (int lw : in.LineWidths) w = std::max(w, lw);
    if (w < 40) w = 40;
    out.W = w;

    const int n = static_cast<int>(in.LineWidths.size());
    out.Image.Width = w + 5;
    out.Image.Height = (n + 1) * in.LineHeight;
    out.WindowWidth = out.Image.Width + 2 * out.Image.Left;
    out.Bevel = {in.BevelLeft, in.BevelTop, 2 * (out.Image.Left - in.BevelLeft) + out.Image.Width,
                 2 * (out.Image.Top - in.BevelTop) + out.Image.Height};
    // Below the frame there is room for the buttons and 35 more pixels. With frame top 8, image
    // height 48 and button height 27, the frame is 56 high, and the window is 8 + 56 + 27 + 35 =
    // 126.
    out.WindowHeight = out.Bevel.Top + out.Bevel.Height + in.ButtonHeight + 35;

    int y = 2;
    for (int lw : in.LineWidths) {
        // Each line is centred on the image; an odd leftover pixel goes to the right.
        out.LineX.push_back((out.Image.Width - lw) / 2);
        out.LineY.push_back(y);
        y += in.LineStep;
    }

    // Every set has at least one button, so count is never zero. The window is cut into equal
    // slots and each button is centred in its slot. With set 3 and width 197, the window is 242
    // wide, slots are 80 and centres are 40, 120 and 200.
    const int slot = out.WindowWidth / count;
    int centre = slot / 2;
    int i = 0;
    for (int b = 0; b < MsgButtonCount; ++b) {
        if (!MsgButtonInSet(buttonSet, static_cast<TMsgButton>(b))) continue;
        // The default button counts shown buttons in window order. An index past the set's last
        // button leaves FrontButton at -1, as with set 0 and default 2.
        if (i == defaultButton) out.FrontButton = b;
        // Window order puts Cancel before Yes and No, so set 3 shows Cancel, Yes, No from left to
        // right, with lefts 2, 93 and 168 in the example above.
        out.Buttons.push_back({static_cast<TMsgButton>(b), centre - in.ButtonWidths[b] / 2,
                               out.Bevel.Top + out.Bevel.Height + 5});
        centre += slot;
        ++i;
    }
    return out;
}
